// Remote calls over HTTP: the calls of a frame go out as one AMF0 envelope
// posted to the gateway, headers with every envelope; the answer reaches
// the responders, the client's methods and, for errors nobody takes, the
// client's and System's "onStatus"; failures and refusals become statuses.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/RemotingConnection.h"
#include "net/url/UrlResolution.h"
#include "player/util/MessageQueue.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

std::vector<std::string> g_calls;

// A value as the recording shows it: texts and numbers as they are, a
// status object by its code (else its level), other objects as "object".
std::string describe(CorePlayer* player, ScriptAtom value) {
    if (value.isString()) {
        char* text = value.toUtf8Copy();
        std::string result = text != nullptr ? text : "";
        TXgc::systemFree(text);
        return result;
    }
    if (value.isNumber()) {
        char digits[32];
        snprintf(digits, sizeof digits, "%g", value.getNumber());
        return digits;
    }
    if (ScriptObject* object = value.objectValue()) {
        for (const char* name : {"code", "level"}) {
            ScriptAtom member;
            if (player->getMemberByName(object, name, &member, 0, nullptr) == 1 && member.isString() &&
                !describe(player, member).empty())
                return describe(player, member);
        }
        return "object";
    }
    return value.isUndefined() ? "undefined" : "?";
}

// Records "<name>(<arguments>)"; the name is the function's native data.
void recordCall(NativeCallInfo* call) {
    std::string line = reinterpret_cast<const char*>(call->methodIndex);
    line += "(";
    for (int32_t i = 0; i < call->argc; i++)
        line += (i > 0 ? "," : "") + describe(call->player, call->argument(i));
    g_calls.push_back(line + ")");
}

// Gives `object` a method that records its calls under `label`.
void addRecorder(CorePlayer& player, ScriptObject* object, const char* method, const char* label) {
    ScriptObject* function = player.newScriptObject(0);
    function->setNativeFunction(&recordCall);
    function->setNativeData(const_cast<char*>(label));
    object->setMemberByName(method, ScriptAtom::ofObject(function), 0);
}

// ---- Envelope bytes -----------------------------------------------------------------

void putU16(std::string& out, size_t value) {
    out += char(value >> 8);
    out += char(value & 0xFF);
}
void putU32(std::string& out, size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}
void putText(std::string& out, const std::string& text) {
    putU16(out, text.size());
    out += text;
}
std::string amfNumber(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    std::string out(1, '\0');
    for (int shift = 56; shift >= 0; shift -= 8)
        out += char((bits >> shift) & 0xFF);
    return out;
}
std::string amfString(const std::string& text) {
    std::string out(1, '\x02');
    putText(out, text);
    return out;
}
std::string amfObject(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out(1, '\x03');
    for (const auto& [name, value] : members) {
        putText(out, name);
        out += value;
    }
    return out + std::string("\0\0\x09", 3);
}
std::string amfStrictArray(const std::vector<std::string>& values) {
    std::string out(1, '\x0A');
    putU32(out, values.size());
    for (const std::string& value : values)
        out += value;
    return out;
}

struct Entry {
    std::string name;  // a header's name or a message's target
    std::string value;
    bool mustUnderstand = false;
};

std::string envelope(uint16_t version, const std::vector<Entry>& headers, const std::vector<Entry>& messages) {
    std::string out;
    putU16(out, version);
    putU16(out, headers.size());
    for (const Entry& header : headers) {
        putText(out, header.name);
        out += char(header.mustUnderstand ? 1 : 0);
        putU32(out, header.value.size());
        out += header.value;
    }
    putU16(out, messages.size());
    for (const Entry& message : messages) {
        putText(out, message.name);
        putText(out, "");
        putU32(out, message.value.size());
        out += message.value;
    }
    return out;
}

// What a posted envelope carries, read back: the headers' names (with "!"
// for must-understand) and each call's target and response URI.
struct PostedEnvelope {
    uint16_t version = 0xFFFF;
    std::vector<std::string> headers;
    std::vector<std::string> calls;
};

PostedEnvelope readPosted(const std::string& bytes) {
    PostedEnvelope result;
    size_t at = 0;
    auto u16 = [&] {
        const size_t value = at + 2 <= bytes.size() ? (uint8_t(bytes[at]) << 8) | uint8_t(bytes[at + 1]) : 0;
        at += 2;
        return value;
    };
    auto u32 = [&] { return (u16() << 16) | u16(); };
    auto text = [&] {
        const size_t length = u16();
        std::string value = at <= bytes.size() ? bytes.substr(at, length) : "";
        at += length;
        return value;
    };
    result.version = uint16_t(u16());
    for (size_t count = u16(); count > 0 && at < bytes.size(); count--) {
        std::string name = text();
        const bool must = at < bytes.size() && bytes[at] != 0;
        at += 1;
        at += u32();
        result.headers.push_back(name + (must ? "!" : ""));
    }
    for (size_t count = u16(); count > 0 && at < bytes.size(); count--) {
        std::string target = text();
        std::string uri = text();
        at += u32();
        result.calls.push_back(target + " " + uri);
    }
    return result;
}

class RemotingCallsTest : public player_testing::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        g_calls.clear();
    }

    // Content of SWF `version` served from the loopback host.
    SecurityContext* contentContext(CTPlayer& player, TXgc::GC& gc, int32_t version = 10) {
        UrlResolution url;
        EXPECT_TRUE(url.set(server.url("127.0.0.1", "/movie.swf").c_str()));
        return player.securityContexts().getContext(&gc, url, version, true, SecurityContextTable::kDefaultHint,
                                                    nullptr);
    }
    // The connection's client: records its "onStatus" and "showMessage".
    static ScriptObject* clientObject(CTPlayer& player, SecurityContext* context) {
        ScriptObject* client = player.newScriptObject(4);
        client->setSecurityContext(context);
        addRecorder(player, client, "onStatus", "client.onStatus");
        addRecorder(player, client, "showMessage", "client.showMessage");
        return client;
    }
    // Runs the player's network and policy work until `done` or a few
    // seconds have passed.
    static void pumpUntil(CTPlayer& player, const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            player.policyFiles().poll();
            player.messageQueue().processASyncMessages(100);
            std::this_thread::yield();
        }
    }

    net_testing::LoopbackHttpServer server;
};

TEST_F(RemotingCallsTest, TheCallsOfAFrameGoOutAsOneEnvelopeWithTheHeaders) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* context = contentContext(player, gc);
        auto owned = std::make_unique<NetConnectionCore>(&player, server.url("127.0.0.1", "/gateway").c_str());
        NetConnectionCore& connection = *owned;
        ASSERT_TRUE(connection.connectRemoting(clientObject(player, context)));
        ScriptObject* responder = player.newScriptObject(0);
        const ScriptAtom one = ScriptAtom::integer(1);
        const int version = player.getContentVersion();

        connection.addRemotingHeader("Credentials", true, player.cStringToStringAtom("k", version));
        connection.addRemotingHeader("credentials", false, player.cStringToStringAtom("k2", version));
        connection.addRemotingHeader("Locale", false, player.cStringToStringAtom("en", version));
        ASSERT_TRUE(connection.callRemote("svc.a", responder, &one, 1));
        ASSERT_TRUE(connection.callRemote("svc.b", nullptr, &one, 1));
        ASSERT_TRUE(connection.callRemote("svc.c", nullptr, nullptr, 0));
        player.flushRemotingConnections();
        player.processURLRequests(false);
        // A frame without calls posts nothing.
        player.flushRemotingConnections();
        player.processURLRequests(false);
        pumpUntil(player, [&] { return !server.requestBodies().empty(); });

        // The next frame's envelope carries the headers again, less the one
        // set to undefined.
        connection.addRemotingHeader("locale", false, ScriptAtom::undefined());
        ASSERT_TRUE(connection.callRemote("svc.d", responder, nullptr, 0));
        player.flushRemotingConnections();
        player.processURLRequests(false);
        pumpUntil(player, [&] { return server.requestBodies().size() >= 2; });

        const std::vector<std::string> heads = server.requestHeads();
        const std::vector<std::string> bodies = server.requestBodies();
        ASSERT_EQ(bodies.size(), 2u) << "one post per frame with calls";
        for (const std::string& head : heads) {
            EXPECT_EQ(head.rfind("POST /gateway HTTP/1.1", 0), 0u) << head;
            EXPECT_NE(head.find("Content-Type: application/x-amf"), std::string::npos) << head;
        }
        const PostedEnvelope first = readPosted(bodies[0]);
        EXPECT_EQ(first.version, 0);
        EXPECT_EQ(first.headers, (std::vector<std::string>{"credentials", "Locale"}))
            << "a name set again in another case replaces the header in place";
        EXPECT_EQ(first.calls, (std::vector<std::string>{"svc.a /1", "svc.b /", "svc.c /"}));
        const PostedEnvelope second = readPosted(bodies[1]);
        EXPECT_EQ(second.headers, (std::vector<std::string>{"credentials"}));
        EXPECT_EQ(second.calls, (std::vector<std::string>{"svc.d /2"}));
        EXPECT_EQ(connection.pendingCallCount(), 2u) << "no answer has come yet";
    }));
}

TEST_F(RemotingCallsTest, TheAnswerReachesResponderClientAndSystem) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* context = contentContext(player, gc);
        auto owned = std::make_unique<NetConnectionCore>(&player, server.url("127.0.0.1", "/gateway").c_str());
        NetConnectionCore& connection = *owned;
        ScriptObject* client = clientObject(player, context);
        ASSERT_TRUE(connection.connectRemoting(client));
        ScriptObject* responder = player.newScriptObject(0);
        responder->setSecurityContext(context);
        addRecorder(player, responder, "onResult", "responder.onResult");
        ASSERT_TRUE(connection.callRemote("svc.a", responder, nullptr, 0));
        ASSERT_TRUE(connection.callRemote("svc.b", player.newScriptObject(0), nullptr, 0));

        const std::string errorStatus = amfObject({{"level", amfString("error")}, {"code", amfString("E1")}});
        server.serve("/gateway", "application/x-amf",
                     envelope(0, {{"showMessage", amfString("hello")}},
                              {{"/1/onResult", amfNumber(5)},
                               // Call 2's responder has no "onStatus": the client's takes it.
                               {"/2/onStatus", errorStatus},
                               {"showMessage", amfStrictArray({amfString("a"), amfNumber(2)})}}));
        player.flushRemotingConnections();
        player.processURLRequests(false);
        pumpUntil(player, [&] { return g_calls.size() >= 4; });
        EXPECT_EQ(g_calls, (std::vector<std::string>{"client.showMessage(hello)", "responder.onResult(5)",
                                                      "client.onStatus(E1)", "client.showMessage(a,2)"}));
        EXPECT_EQ(connection.pendingCallCount(), 0u) << "the answered calls' responders are released";
    }));
}

// Answers handed straight to a batch: statuses, and where the parse stops.
TEST_F(RemotingCallsTest, BadAnswersEndInStatuses) {
    const std::string status = amfObject({{"level", amfString("status")}, {"code", amfString("S")}});
    struct Case {
        const char* what;
        std::string answer;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"six bytes are ignored", std::string(6, '\0'), {}},
        {"a responder number without a leading slash names no responder here",
         envelope(0, {}, {{"1/onResult", amfNumber(5)}}), {}},
        {"a later version", envelope(3, {}, {{"/onStatus", status}}), {"client.onStatus(NetConnection.Call.BadVersion)"}},
        {"a header that must be understood and is not",
         envelope(0, {{"Auth", amfString("x"), true}}, {{"/onStatus", status}}),
         {"client.onStatus(Client.Header.MustUnderstand)"}},
        {"a message cut short",
         envelope(0, {}, {{"/onStatus", status}, {"/onStatus", status}}).substr(0, 80),
         {"client.onStatus(S)", "client.onStatus(Client.Data.UnderFlow)"}},
        {"a client method gets the array's elements",
         envelope(0, {}, {{"showMessage", amfStrictArray({amfString("x"), amfString("y")})}}),
         {"client.showMessage(x,y)"}},
        // The declared length does not size the call: it takes as many
        // values off the end as the array holds members (here holes).
        {"an array claiming two billion elements",
         envelope(0, {}, {{"showMessage", std::string("\x08\x7F\xFF\xFF\xFF\x00\x01" "0", 8) + amfString("x") +
                                              std::string("\0\0\x09", 3)}}),
         {"client.showMessage(undefined,undefined)"}},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            auto owned = std::make_unique<NetConnectionCore>(&player, "http://gateway.invalid/g");
        NetConnectionCore& connection = *owned;
            auto* batch = new RemotingConnection(connection.uri(), &player,
                                                 clientObject(player, contentContext(player, gc)), &connection);
            batch->appendResponse(reinterpret_cast<const uint8_t*>(c.answer.data()), int32_t(c.answer.size()));
            batch->finishResponse();
            delete batch;
        }));
        EXPECT_EQ(g_calls, c.calls) << c.what;
    }
}

TEST_F(RemotingCallsTest, AnErrorNobodyTakesReachesSystem) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        SecurityContext* context = contentContext(player, gc);
        ScriptObject* global = player.legacyGlobal(0).objectValue();
        ASSERT_NE(global, nullptr);
        ScriptObject* system = player.newScriptObject(0);
        system->setSecurityContext(context);
        global->setMemberByName("System", ScriptAtom::ofObject(system), 0);
        addRecorder(player, system, "onStatus", "System.onStatus");
        auto owned = std::make_unique<NetConnectionCore>(&player, "http://gateway.invalid/g");
        NetConnectionCore& connection = *owned;
        ScriptObject* client = player.newScriptObject(0);
        client->setSecurityContext(context);
        auto batch = std::make_unique<RemotingConnection>(connection.uri(), &player, client, &connection);
        const std::string answer = envelope(
            0, {}, {{"/onStatus", amfObject({{"level", amfString("error")}, {"code", amfString("E2")}})}});
        batch->appendResponse(reinterpret_cast<const uint8_t*>(answer.data()), int32_t(answer.size()));
        batch->finishResponse();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"System.onStatus(E2)"}));
    }));
}

TEST_F(RemotingCallsTest, AFailedOrRefusedPostBecomesAStatus) {
    struct Case {
        const char* host;
        bool serverError;
        const char* status;
    };
    const Case cases[] = {
        {"127.0.0.1", true, "client.onStatus(NetConnection.Call.Failed|HTTP: Status 500)"},
        // Another host without a policy file refuses the content.
        {"localhost", false, "client.onStatus(NetConnection.Call.Prohibited|)"},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        server.respond("/gateway", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            auto owned = std::make_unique<NetConnectionCore>(&player, server.url(c.host, "/gateway").c_str());
        NetConnectionCore& connection = *owned;
            ScriptObject* client = clientObject(player, contentContext(player, gc));
            // The status's description joins its code.
            ScriptObject* function = player.newScriptObject(0);
            function->setNativeFunction([](NativeCallInfo* call) {
                ScriptObject* info = call->argument(0).objectValue();
                ScriptAtom code, description;
                call->player->getMemberByName(info, "code", &code, 0, nullptr);
                call->player->getMemberByName(info, "description", &description, 0, nullptr);
                g_calls.push_back("client.onStatus(" + describe(call->player, code) + "|" +
                                  describe(call->player, description) + ")");
            });
            client->setMemberByName("onStatus", ScriptAtom::ofObject(function), 0);
            ASSERT_TRUE(connection.connectRemoting(client));
            ASSERT_TRUE(connection.callRemote("svc.a", nullptr, nullptr, 0));
            player.flushRemotingConnections();
            player.processURLRequests(false);
            pumpUntil(player, [&] { return !g_calls.empty(); });
        }));
        EXPECT_EQ(g_calls, (std::vector<std::string>{c.status})) << c.host;
    }
}

}  // namespace
