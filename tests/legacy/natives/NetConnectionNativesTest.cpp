// The legacy NetConnection through its dispatcher (class 2100): connect(null)
// connects without a server and reports it to "onStatus", close ends it;
// against the suite's RTMP server on 127.0.0.1 it connects and hears the
// answer in "onStatus", calls with a responder object whose "onResult" hears
// the answer, answers the server's calls from its own methods, and closes;
// URLs that cannot be used and a server that is not there fail. An http:
// gateway gets the calls and headers of a frame in one remoting envelope;
// rtmfp: connects without a server or through a rendezvous server, and the
// peer ids and nonces answer. A proxy discovery the object asks for (its
// answer from the test hook: no request is sent) carries the connection. The
// connection service runs on the test's thread, as the idle pass runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "content/ScriptPlayer.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptMember.h"
#include "legacy/natives/LegacyNetConnection.h"
#include "legacy/natives/LegacyNetStream.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "net/SecurityContextTable.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/PolicyFileManager.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "net/stream/connection/NetStreamEngineBinding.h"
#include "net/url/UrlResolution.h"
#include "player/util/MessageQueue.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/net/RtmpTestServer.h"
#include "tests/net/p2p/connection/RtmfpTestServer.h"
#include "tests/RealTimeWait.h"

namespace natives_testing {
namespace {

using NetConnectionNativesTest = NativeTest;

std::vector<std::string> g_connectionStatuses;

void recordConnectionStatus(NativeCallInfo* call) {
    ScriptObject* info = call->argc >= 1 ? call->player->atomToObject(call->argv[0]) : nullptr;
    if (info == nullptr) {
        g_connectionStatuses.push_back("<none>");
        return;
    }
    g_connectionStatuses.push_back(legacy_testing::textOf(legacy_testing::memberValue(info, *call->player, "code")) + " " +
                         legacy_testing::textOf(legacy_testing::memberValue(info, *call->player, "level")));
}

TEST_F(NetConnectionNativesTest, ConnectToNullSucceedsAtOnceAndCloseEndsIt) {
    withNatives(10, [](CorePlayer& player) {
        g_connectionStatuses.clear();
        ScriptObject* connection = legacy_testing::newKeptObject(player);
        ScriptAtom function, prototype;
        player.makeNativeClass(&recordConnectionStatus, 0, &function, &prototype);
        connection->setMemberByName("onStatus", function, 0);
        const ScriptAtom self = ScriptAtom::ofObject(connection);
        EXPECT_EQ(legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 0, self, {ScriptAtom::null()})
                      .result,
                  ScriptAtom::boolean(true));
        EXPECT_EQ(g_connectionStatuses, std::vector<std::string>{"NetConnection.Connect.Success status"});
        EXPECT_EQ(ScriptAtom(connection->findMemberByName("isConnected")->value), ScriptAtom::boolean(true));
        legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 1, self, {});
        legacy_testing::callNative(player, &NetConnectionNatives::dispatch, 1, self, {});
        EXPECT_EQ(g_connectionStatuses, (std::vector<std::string>{"NetConnection.Connect.Success status",
                                                        "NetConnection.Connect.Closed status"}))
            << "a closed connection closes once";
        EXPECT_EQ(ScriptAtom(connection->findMemberByName("isConnected")->value), ScriptAtom::boolean(false));
    });
}


using net_testing::Amf0Value;
using net_testing::RtmpTestMessage;
using net_testing::RtmpTestServer;
using NetConnectionServerNativesTest = NativeTest;

// What script heard, in order: "onStatus <code> <level>", "onResult <value>",
// "greet <argument>".
std::vector<std::string> g_serverHeard;

std::string serverMemberText(CorePlayer& player, ScriptObject* object, const char* name) {
    return legacy_testing::textOf(legacy_testing::memberValue(object, player, name));
}

void hearServerStatus(NativeCallInfo* call) {
    ScriptObject* info = call->argc >= 1 ? call->player->atomToObject(call->argv[0]) : nullptr;
    g_serverHeard.push_back(info == nullptr ? "onStatus <none>"
                                      : "onStatus " + serverMemberText(*call->player, info, "code") + " " +
                                            serverMemberText(*call->player, info, "level"));
}

void hearServerResult(NativeCallInfo* call) {
    g_serverHeard.push_back("onResult " + std::to_string(call->argc >= 1 ? call->player->atomToInt(call->argv[0]) : -1));
}

void hearServerGreet(NativeCallInfo* call) {
    g_serverHeard.push_back("greet " + (call->argc >= 1 ? legacy_testing::textOf(call->argv[0]) : std::string("<none>")));
    call->result = ScriptAtom::integer(42);
}

void setServerMethod(CorePlayer& player, ScriptObject* object, const char* name, NativeFunction native) {
    ScriptAtom function, prototype;
    player.makeNativeClass(native, 0, &function, &prototype);
    object->setMemberByName(name, function, 0);
}

// A NetConnection as its constructor leaves it, hearing its statuses.
ScriptObject* newServerConnection(CorePlayer& player) {
    ScriptObject* connection = legacy_testing::newKeptObject(player);
    connection->setKind(kObjectKindNetConnection);
    LegacyNetConnection::setConnectedMember(&player, connection, false);
    setServerMethod(player, connection, "onStatus", &hearServerStatus);
    return connection;
}

ScriptAtom serverText(CorePlayer& player, const std::string& value) {
    return player.cStringToStringAtom(value.c_str(), player.getContentVersion());
}

ScriptAtom invokeConnection(CorePlayer& player, ScriptObject* connection, intptr_t method,
                  std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &NetConnectionNatives::dispatch, method,
                                      ScriptAtom::ofObject(connection), arguments)
        .result;
}

// Runs the connection service until `done` holds: passes 10 ms apart, for
// at most 30 s.
bool serviceConnectionsUntil(CorePlayer& player, const std::function<bool()>& done) {
    for (RealTimeWait wait(std::chrono::milliseconds(10)); wait.next();) {
        player.serviceNetConnections();
        if (done())
            return true;
    }
    return false;
}

bool serverHeard(const std::string& line) {
    return std::find(g_serverHeard.begin(), g_serverHeard.end(), line) != g_serverHeard.end();
}

// The first command the server received whose first value and transaction
// are these.
bool serverReceivedCommand(RtmpTestServer& server, const std::string& name, double transaction,
                     std::vector<Amf0Value>* values, int milliseconds = 5000) {
    RtmpTestMessage found;
    const bool came = server.waitForMessage(
        [&](const RtmpTestMessage& message) {
            if (message.type != 20)
                return false;
            const std::vector<Amf0Value> decoded = net_testing::decodeAmf0(message.payload);
            return decoded.size() >= 2 && decoded[0].text == name && decoded[1].number == transaction;
        },
        &found, milliseconds);
    if (came && values != nullptr)
        *values = net_testing::decodeAmf0(found.payload);
    return came;
}

TEST_F(NetConnectionServerNativesTest, ConnectsCallsAnswersTheServerAndCloses) {
    RtmpTestServer server;
    withNatives(10, [&](CorePlayer& player) {
        g_serverHeard.clear();
        ScriptObject* connection = newServerConnection(player);
        setServerMethod(player, connection, "greet", &hearServerGreet);
        const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app";
        EXPECT_EQ(invokeConnection(player, connection, 0, {serverText(player, url), serverText(player, "extra")}), ScriptAtom::boolean(true));
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Success status"});
        EXPECT_TRUE(LegacyNetConnection::isConnectedMember(connection));
        EXPECT_EQ(serverMemberText(player, connection, "uri"), url);

        std::vector<Amf0Value> connect;
        ASSERT_TRUE(serverReceivedCommand(server, "connect", 1, &connect));
        ASSERT_EQ(connect.size(), 4u) << "the command, its id, its object and the further argument";
        const Amf0Value& command = connect[2];
        const std::pair<const char*, double> figures[] = {
            {"capabilities", 232}, {"audioCodecs", 2551}, {"videoCodecs", 124}, {"videoFunction", 1}};
        for (const auto& [name, value] : figures) {
            ASSERT_NE(command.property(name), nullptr) << name;
            EXPECT_EQ(command.property(name)->number, value) << name;
        }
        EXPECT_EQ(command.property("app")->text, "app");
        EXPECT_EQ(command.property("tcUrl")->text, url);
        EXPECT_EQ(command.property("objectEncoding"), nullptr) << "legacy content names no encoding";
        EXPECT_EQ(connect[3].text, "extra");
        EXPECT_EQ(invokeConnection(player, connection, 6, {}), serverText(player, "rtmp"));
        EXPECT_EQ(invokeConnection(player, connection, 5, {}), ScriptAtom::boolean(false));
        EXPECT_EQ(invokeConnection(player, connection, 4, {}), serverText(player, "none"));

        // A call with a responder: the server answers with the arguments.
        ScriptObject* responder = legacy_testing::newKeptObject(player);
        setServerMethod(player, responder, "onResult", &hearServerResult);
        EXPECT_EQ(invokeConnection(player, connection, 2,
                         {serverText(player, "echo"), ScriptAtom::ofObject(responder), ScriptAtom::integer(7),
                          ScriptAtom::integer(8)}),
                  ScriptAtom::boolean(true));
        invokeConnection(player, connection, 2, {serverText(player, "m"), ScriptAtom::null(), ScriptAtom::integer(1)});
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return serverHeard("onResult 7"); }));
        std::vector<Amf0Value> echo;
        ASSERT_TRUE(serverReceivedCommand(server, "echo", 2, &echo));
        ASSERT_EQ(echo.size(), 5u);
        EXPECT_EQ(echo[2].kind, Amf0Value::kNull);
        EXPECT_EQ(echo[3].number, 7);
        std::vector<Amf0Value> plain;
        ASSERT_TRUE(serverReceivedCommand(server, "m", 0, &plain)) << "a call without a responder takes id 0";

        // The server's calls reach the object's methods and are answered.
        server.callClient("greet", 5, {Amf0Value::str("hi")});
        server.callClient("missing", 6, {});
        ASSERT_TRUE(serviceConnectionsUntil(
            player, [&] { return serverHeard("greet hi") && serverReceivedCommand(server, "_error", 6, nullptr, 0); }));
        std::vector<Amf0Value> answer;
        ASSERT_TRUE(serverReceivedCommand(server, "_result", 5, &answer));
        ASSERT_EQ(answer.size(), 4u);
        EXPECT_EQ(answer[3].number, 42);
        ASSERT_TRUE(serverReceivedCommand(server, "_error", 6, &answer));
        ASSERT_EQ(answer.size(), 4u);
        ASSERT_NE(answer[3].property("code"), nullptr);
        EXPECT_EQ(answer[3].property("code")->text, "NetConnection.Call.Failed");

        // A slash path names a method of a member's member.
        ScriptObject* inner = legacy_testing::newKeptObject(player);
        ScriptObject* outer = legacy_testing::newKeptObject(player);
        setServerMethod(player, inner, "greet", &hearServerGreet);
        outer->setMemberByName("inner", ScriptAtom::ofObject(inner), 0);
        connection->setMemberByName("outer", ScriptAtom::ofObject(outer), 0);
        server.callClient("outer/inner/greet", 7, {Amf0Value::str("deep")});
        server.callClient("outer/missing/greet", 8, {});
        ASSERT_TRUE(serviceConnectionsUntil(
            player, [&] { return serverHeard("greet deep") && serverReceivedCommand(server, "_error", 8, nullptr, 0); }));
        ASSERT_TRUE(serverReceivedCommand(server, "_result", 7, &answer));
        EXPECT_EQ(answer[3].number, 42);

        g_serverHeard.clear();
        invokeConnection(player, connection, 1, {});
        invokeConnection(player, connection, 1, {});
        EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Closed status"})
            << "a closed connection closes once";
        EXPECT_FALSE(LegacyNetConnection::isConnectedMember(connection));
        EXPECT_EQ(LegacyNetConnection::of(connection), nullptr);
        EXPECT_EQ(invokeConnection(player, connection, 2, {serverText(player, "late")}), ScriptAtom::undefined());
        player.serviceNetConnections();
    });
}

TEST_F(NetConnectionServerNativesTest, TheServerEndsOrClosesTheConnectionAndAnOpenOneEndsWithThePlayer) {
    RtmpTestServer server;
    withNatives(10, [&](CorePlayer& player) {
        g_serverHeard.clear();
        ScriptObject* connection = newServerConnection(player);
        invokeConnection(player, connection, 0, {serverText(player, "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app")});
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        server.closeConnection();
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return g_serverHeard.size() >= 2; }));
        EXPECT_EQ(g_serverHeard, (std::vector<std::string>{"onStatus NetConnection.Connect.Success status",
                                                     "onStatus NetConnection.Connect.Closed status"}));
        EXPECT_EQ(LegacyNetConnection::of(connection), nullptr);
        EXPECT_FALSE(LegacyNetConnection::isConnectedMember(connection));

        // Connected again: the server's "close" runs the object's close.
        const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app";
        ScriptObject* prototype = legacy_testing::newKeptObject(player);
        prototype->setMemberByName("close", nativeFunction(player, 2100, 1), 0);
        connection->setProto(ScriptAtom::ofObject(prototype), 0);
        g_serverHeard.clear();
        invokeConnection(player, connection, 0, {serverText(player, url)});
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        server.callClient("close", 0, {});
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return g_serverHeard.size() >= 2; }));
        EXPECT_EQ(g_serverHeard, (std::vector<std::string>{"onStatus NetConnection.Connect.Success status",
                                                           "onStatus NetConnection.Connect.Closed status"}));
        EXPECT_EQ(LegacyNetConnection::of(connection), nullptr);

        // Connected again, and left open as the player shuts down: closing
        // then runs no script.
        g_serverHeard.clear();
        invokeConnection(player, connection, 0, {serverText(player, url)});
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Success status"});
    });
    EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Success status"});
}

// A server announcing capability bit 0x20 keeps a connection whose transport
// ended while a stream still uses it; a close lets it go once its
// transport is gone.
TEST_F(NetConnectionServerNativesTest, AServerWithCapability32KeepsTheConnectionForItsStreams) {
    RtmpTestServer::Options options;
    options.capabilities = 0x20 | 31;
    RtmpTestServer server(options);
    withNatives(10, [&](CorePlayer& player) {
        const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app";
        auto connected = [&] {
            g_serverHeard.clear();
            ScriptObject* connection = newServerConnection(player);
            invokeConnection(player, connection, 0, {serverText(player, url)});
            EXPECT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
            return connection;
        };

        // The transport ends with a stream on the connection.
        ScriptObject* connection = connected();
        ScriptObject* stream = legacy_testing::newKeptObject(player);
        legacy_testing::callNative(player, &NetStreamNatives::dispatch, 200, ScriptAtom::undefined(),
                                   {ScriptAtom::ofObject(stream), ScriptAtom::ofObject(connection)});
        ASSERT_NE(LegacyNetStream::of(stream), nullptr);
        server.closeConnection();
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return g_serverHeard.size() >= 2; }));
        for (int pass = 0; pass < 3; pass++)
            player.serviceNetConnections();
        EXPECT_EQ(g_serverHeard, (std::vector<std::string>{"onStatus NetConnection.Connect.Success status",
                                                           "onStatus NetConnection.Connect.Closed status"}))
            << "reported once";
        EXPECT_NE(LegacyNetConnection::of(connection), nullptr) << "kept, still bound, while its stream lives";
        EXPECT_EQ(player.netConnectionCount(), 1u);
        // The stream object's end.
        destroyNetStreamEngine(stream, LegacyNetStream::of(stream));
        player.serviceNetConnections();
        EXPECT_EQ(LegacyNetConnection::of(connection), nullptr);
        EXPECT_EQ(player.netConnectionCount(), 0u);

        // The script's close: unbound at once, dropped by the next service.
        connection = connected();
        invokeConnection(player, connection, 1, {});
        EXPECT_EQ(g_serverHeard, (std::vector<std::string>{"onStatus NetConnection.Connect.Success status",
                                                           "onStatus NetConnection.Connect.Closed status"}));
        EXPECT_EQ(LegacyNetConnection::of(connection), nullptr);
        EXPECT_EQ(player.netConnectionCount(), 1u) << "left to the service";
        player.serviceNetConnections();
        EXPECT_EQ(player.netConnectionCount(), 0u);
        EXPECT_EQ(g_serverHeard.size(), 2u) << "nothing more reported";

        // Closed while a stream uses it: dropped all the same; one closed
        // as the player shuts down goes with the player.
        connection = connected();
        stream = legacy_testing::newKeptObject(player);
        legacy_testing::callNative(player, &NetStreamNatives::dispatch, 200, ScriptAtom::undefined(),
                                   {ScriptAtom::ofObject(stream), ScriptAtom::ofObject(connection)});
        invokeConnection(player, connection, 1, {});
        player.serviceNetConnections();
        EXPECT_EQ(player.netConnectionCount(), 0u);
        invokeConnection(player, connected(), 1, {});
        EXPECT_EQ(player.netConnectionCount(), 1u);
    });
}

// Unloading a level closes the connections its code made, as its close
// would; another level's connection stays.
TEST_F(NetConnectionServerNativesTest, UnloadingAContentClosesTheConnectionsItMade) {
    RtmpTestServer server;
    withNatives(10, [&](CorePlayer& player) {
        g_serverHeard.clear();
        ScriptPlayer* level = player.getLevelContent(player.displayList(), 1, false, false);
        ASSERT_NE(level, nullptr);
        auto connectFrom = [&](ScriptThread* timeline, ScriptObject* connection, const std::string& url) {
            ScriptAtom argv[1] = {serverText(player, url)};
            NativeCallInfo call{};
            call.player = &player;
            call.timeline = timeline;
            call.argc = 1;
            call.argv = argv;
            call.result = ScriptAtom::undefined();
            call.thisAtom = ScriptAtom::ofObject(connection);
            call.methodIndex = 0;
            NetConnectionNatives::dispatch(&call);
        };
        ScriptObject* levelConnection = newServerConnection(player);
        connectFrom(level, levelConnection, "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app");
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        ScriptObject* rootGateway = newServerConnection(player);
        connectFrom(player.rootPlayer(), rootGateway, "http://127.0.0.1:1/gateway");
        ASSERT_EQ(player.netConnectionCount(), 2u);

        player.unloadLevel(1);
        EXPECT_EQ(g_serverHeard, (std::vector<std::string>{"onStatus NetConnection.Connect.Success status",
                                                           "onStatus NetConnection.Connect.Closed status"}));
        EXPECT_EQ(LegacyNetConnection::of(levelConnection), nullptr);
        EXPECT_NE(LegacyNetConnection::of(rootGateway), nullptr);
        EXPECT_EQ(player.netConnectionCount(), 1u);
    });
}

// An "onStatus" that tries connect(null) and close on its connection: what
// each answered.
std::vector<std::string> g_reentryResults;
void reconnectFromStatus(NativeCallInfo* call) {
    hearServerStatus(call);
    ScriptObject* connection = call->thisAtom.objectValue();
    const ScriptAtom self = ScriptAtom::ofObject(connection);
    const ScriptAtom connected =
        legacy_testing::callNative(*call->player, &NetConnectionNatives::dispatch, 0, self, {ScriptAtom::null()})
            .result;
    legacy_testing::callNative(*call->player, &NetConnectionNatives::dispatch, 1, self, {});
    g_reentryResults.push_back(connected.isUndefined() ? "undefined" : "answered");
}

TEST_F(NetConnectionServerNativesTest, ConnectAndCloseDoNothingWhileTheConnectAnswerIsReported) {
    RtmpTestServer server;
    withNatives(10, [&](CorePlayer& player) {
        g_serverHeard.clear();
        g_reentryResults.clear();
        ScriptObject* connection = newServerConnection(player);
        setServerMethod(player, connection, "onStatus", &reconnectFromStatus);
        invokeConnection(player, connection, 0,
                         {serverText(player, "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app")});
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Success status"});
        EXPECT_EQ(g_reentryResults, std::vector<std::string>{"undefined"});
        EXPECT_NE(LegacyNetConnection::of(connection), nullptr) << "the connection stays open";
        EXPECT_TRUE(LegacyNetConnection::isConnectedMember(connection));
    });
}

TEST_F(NetConnectionServerNativesTest, AnAnswerNamingAnotherObjectEncodingFails) {
    RtmpTestServer::Options options;
    options.objectEncoding = 3;
    RtmpTestServer server(options);
    withNatives(10, [&](CorePlayer& player) {
        g_serverHeard.clear();
        ScriptObject* connection = newServerConnection(player);
        invokeConnection(player, connection, 0,
                         {serverText(player, "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app")});
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Failed error"});
        EXPECT_FALSE(LegacyNetConnection::isConnectedMember(connection));
        EXPECT_EQ(LegacyNetConnection::of(connection), nullptr);
        EXPECT_EQ(legacy_testing::memberValue(connection, player, "uri"), ScriptAtom::undefined());
    });
}

TEST_F(NetConnectionServerNativesTest, UnusableUrlsAndAMissingServerFail) {
    // A port that was listened on and is closed again: nothing answers.
    uint16_t closedPort = 0;
    {
        RtmpTestServer gone;
        closedPort = gone.port();
    }
    struct Case {
        std::string url;
        ScriptAtom result;
    };
    const Case cases[] = {
        {"rtmp:live", ScriptAtom::boolean(false)},
        {"asfunction:f", ScriptAtom::boolean(false)},
        {"rtmpe://127.0.0.1/app", ScriptAtom::boolean(false)},
        {"rtmp://127.0.0.1:" + std::to_string(closedPort) + "/app", ScriptAtom::boolean(true)},
    };
    withNatives(10, [&](CorePlayer& player) {
        for (const Case& c : cases) {
            g_serverHeard.clear();
            ScriptObject* connection = newServerConnection(player);
            EXPECT_EQ(invokeConnection(player, connection, 0, {serverText(player, c.url)}), c.result) << c.url;
            EXPECT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); })) << c.url;
            EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Failed error"}) << c.url;
            EXPECT_FALSE(LegacyNetConnection::isConnectedMember(connection)) << c.url;
            EXPECT_EQ(LegacyNetConnection::of(connection), nullptr) << c.url;
        }
    });
}


// ---- A remoting gateway ----

// Remoting envelope bytes for the gateway's answers.
namespace gateway {

void putU16(std::string& out, size_t value) {
    out += char(value >> 8);
    out += char(value & 0xFF);
}
void putText(std::string& out, const std::string& text) {
    putU16(out, text.size());
    out += text;
}
std::string amfNumber(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out(1, '\0');
    for (int shift = 56; shift >= 0; shift -= 8)
        out += char((bits >> shift) & 0xFF);
    return out;
}
// Version 0, no headers, the messages (target, AMF0 value).
std::string envelope(const std::vector<std::pair<std::string, std::string>>& messages) {
    std::string out;
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, messages.size());
    for (const auto& [target, value] : messages) {
        putText(out, target);
        putText(out, "");
        putU16(out, 0);
        putU16(out, value.size());
        out += value;
    }
    return out;
}
// A posted envelope read back: header names (with "!" for must-understand),
// then each call's target and response URI.
std::vector<std::string> readPosted(const std::string& bytes) {
    std::vector<std::string> parts;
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
    u16();
    for (size_t count = u16(); count > 0 && at < bytes.size(); count--) {
        std::string name = text();
        const bool must = at < bytes.size() && bytes[at] != 0;
        at += 1;
        at += u32();
        parts.push_back("header " + name + (must ? "!" : ""));
    }
    for (size_t count = u16(); count > 0 && at < bytes.size(); count--) {
        std::string target = text();
        std::string uri = text();
        at += u32();
        parts.push_back(target + " " + uri);
    }
    return parts;
}

void hearShowMessage(NativeCallInfo* call) {
    g_serverHeard.push_back("showMessage " + (call->argc >= 1 ? legacy_testing::textOf(call->argv[0]) : std::string("<none>")));
}

// Posts the frame's envelope and runs the player's network work until
// `done` or ten seconds have passed.
bool postAndPumpUntil(CorePlayer& player, const std::function<bool()>& done) {
    player.flushRemotingConnections();
    player.processURLRequests(false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        player.policyFiles().poll();
        player.messageQueue().processASyncMessages(100);
        std::this_thread::yield();
    }
    return true;
}

}  // namespace gateway

TEST_F(NetConnectionServerNativesTest, AGatewayGetsTheFramesCallsAndHeadersInOneEnvelope) {
    net_testing::LoopbackHttpServer server;
    withNatives(10, [&](CorePlayer& player) {
        g_serverHeard.clear();
        // Content served from the gateway's host posts without a policy file.
        UrlResolution movie;
        ASSERT_TRUE(movie.set(server.url("127.0.0.1", "/movie.swf").c_str()));
        SecurityContext* context = player.securityContexts().getContext(
            player.gc(), movie, 10, true, SecurityContextTable::kDefaultHint, nullptr);
        player.setCurrentSecurityContext(context);
        ScriptObject* connection = newServerConnection(player);
        connection->setSecurityContext(context);
        setServerMethod(player, connection, "showMessage", &gateway::hearShowMessage);
        const std::string url = server.url("127.0.0.1", "/gateway");
        EXPECT_EQ(invokeConnection(player, connection, 0, {serverText(player, url)}), ScriptAtom::boolean(true));
        EXPECT_TRUE(g_serverHeard.empty()) << "a gateway says nothing on connect";
        ASSERT_NE(LegacyNetConnection::of(connection), nullptr);
        EXPECT_EQ(invokeConnection(player, connection, 4, {}), ScriptAtom::undefined()) << "not connected to a server";

        ScriptObject* responder = legacy_testing::newKeptObject(player);
        responder->setSecurityContext(context);
        setServerMethod(player, responder, "onResult", &hearServerResult);
        invokeConnection(player, connection, 3,
                         {serverText(player, "Credentials"), ScriptAtom::boolean(true), serverText(player, "k")});
        invokeConnection(player, connection, 3,
                         {serverText(player, "Locale"), ScriptAtom::boolean(false), serverText(player, "en")});
        server.serve("/gateway", "application/x-amf",
                     gateway::envelope({{"/1/onResult", gateway::amfNumber(5)},
                                        {"showMessage", std::string("\x0A\x00\x00\x00\x01\x02\x00\x05hello", 13)}}));
        EXPECT_EQ(invokeConnection(player, connection, 2,
                                   {serverText(player, "svc.a"), ScriptAtom::ofObject(responder), ScriptAtom::integer(1)}),
                  ScriptAtom::boolean(true));
        invokeConnection(player, connection, 2, {serverText(player, "svc.b"), ScriptAtom::null()});
        invokeConnection(player, connection, 2, {serverText(player, "svc.c")});
        ASSERT_TRUE(gateway::postAndPumpUntil(player, [] { return g_serverHeard.size() >= 2; }));
        EXPECT_EQ(g_serverHeard, (std::vector<std::string>{"onResult 5", "showMessage hello"}));

        // Without a value a header goes; the next frame's envelope keeps the rest.
        invokeConnection(player, connection, 3, {serverText(player, "locale")});
        invokeConnection(player, connection, 2, {serverText(player, "svc.d")});
        ASSERT_TRUE(gateway::postAndPumpUntil(player, [&] { return server.requestBodies().size() >= 2; }));
        const std::vector<std::string> bodies = server.requestBodies();
        ASSERT_EQ(bodies.size(), 2u) << "one post a frame";
        EXPECT_EQ(gateway::readPosted(bodies[0]), (std::vector<std::string>{"header Credentials!", "header Locale",
                                                                            "svc.a /1", "svc.b /", "svc.c /"}));
        EXPECT_EQ(gateway::readPosted(bodies[1]), (std::vector<std::string>{"header Credentials!", "svc.d /"}));
        invokeConnection(player, connection, 1, {});
        EXPECT_EQ(LegacyNetConnection::of(connection), nullptr);
        EXPECT_EQ(invokeConnection(player, connection, 2, {serverText(player, "late")}), ScriptAtom::undefined());
    });
}

// ---- Peer to peer ----

bool isPeerId(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(NetConnectionServerNativesTest, RtmfpConnectsWithoutAServerOrThroughARendezvousServer) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    rtmfptest::RtmfpTestServer server;
    withNatives(10, [&](CorePlayer& player) {
        for (const std::string& url : {std::string("rtmfp:"), std::string("RTMFP:"), server.uri()}) {
            const bool withServer = url != "rtmfp:" && url != "RTMFP:";
            g_serverHeard.clear();
            ScriptObject* connection = newServerConnection(player);
            EXPECT_EQ(invokeConnection(player, connection, 7, {}), ScriptAtom::undefined()) << "no connection yet";
            EXPECT_EQ(invokeConnection(player, connection, 0, {serverText(player, url)}), ScriptAtom::boolean(true));
            ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); })) << url;
            EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Success status"}) << url;
            EXPECT_TRUE(LegacyNetConnection::isConnectedMember(connection)) << url;
            EXPECT_EQ(invokeConnection(player, connection, 6, {}), serverText(player, "rtmfp")) << url;
            const std::string nearId = legacy_testing::textOf(invokeConnection(player, connection, 7, {}));
            const std::string farId = legacy_testing::textOf(invokeConnection(player, connection, 8, {}));
            const std::string nearNonce = legacy_testing::textOf(invokeConnection(player, connection, 9, {}));
            const std::string farNonce = legacy_testing::textOf(invokeConnection(player, connection, 10, {}));
            EXPECT_TRUE(isPeerId(nearId)) << nearId;
            if (withServer) {
                EXPECT_EQ(nearId, server.firstClientPeerId());
                EXPECT_EQ(farId, server.peerId());
                EXPECT_FALSE(nearNonce.empty());
                EXPECT_NE(nearNonce, farNonce);
                EXPECT_FALSE(farNonce.empty());
            } else {
                EXPECT_EQ(farId, "") << url;
                EXPECT_EQ(nearNonce, "") << "no server agreed nonces";
                EXPECT_EQ(farNonce, "");
            }
            invokeConnection(player, connection, 1, {});
            EXPECT_EQ(g_serverHeard.back(), "onStatus NetConnection.Connect.Closed status") << url;
            EXPECT_EQ(invokeConnection(player, connection, 7, {}), ScriptAtom::undefined()) << url;
        }
        EXPECT_EQ(server.commandNames().front(), "connect") << "the rendezvous server heard the connect";
    });
    NetConnectionIO::reapRetired(true);
    RtmfpConnection::setBindAddresses(nullptr, nullptr);
}


// ---- Proxy discovery ----

// The test hook answers every discovery; the host named is never reached:
// the proxy found carries the connection, or nothing found fails it.
TEST_F(NetConnectionServerNativesTest, ADiscoveredProxyCarriesTheConnectAndNothingFoundFailsWhenOnlyItMay) {
    RtmpTestServer server;
    ZpadResponse proxy;
    proxy.proxyHost = "127.0.0.1";
    proxy.proxyPort = server.port();
    proxy.extras = {{"site", "north"}};
    withNatives(10, [&](CorePlayer& player) {
        const std::string hidden = "rtmp://zpad.invalid/app";
        NetConnectionIO::setDiscoveryAnswer(&proxy);
        NetConnectionIO::recordConnectAttempts(false);
        g_serverHeard.clear();
        ScriptObject* connection = newServerConnection(player);
        connection->setNumberMember("zpadZone", 4);
        EXPECT_EQ(invokeConnection(player, connection, 0, {serverText(player, hidden)}), ScriptAtom::boolean(true));
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Success status"});
        const std::vector<NetConnectionIO::ConnectAttempt> attempts = NetConnectionIO::recordedConnectAttempts();
        ASSERT_EQ(attempts.size(), 1u) << "only the proxy is tried";
        EXPECT_EQ(attempts[0].host, "127.0.0.1");
        EXPECT_EQ(attempts[0].port, server.port());
        const std::vector<ProxyDiscoveryOptions> asked = NetConnectionIO::answeredDiscoveries();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].zone, 4);
        EXPECT_EQ(asked[0].port, 67);
        EXPECT_EQ(asked[0].uri, hidden);
        EXPECT_EQ(asked[0].waitMs, 100);
        std::vector<Amf0Value> connect;
        ASSERT_TRUE(serverReceivedCommand(server, "connect", 1, &connect));
        ASSERT_GE(connect.size(), 3u);
        ASSERT_NE(connect[2].property("zpad"), nullptr);
        EXPECT_TRUE(connect[2].property("zpad")->boolean) << "the copy that says a discovered proxy carries it";
        ScriptObject* info = player.atomToObject(legacy_testing::memberValue(connection, player, "zpadInfo"));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(serverMemberText(player, info, "ip"), "127.0.0.1");
        EXPECT_EQ(player.atomToInt(legacy_testing::memberValue(info, player, "port")), server.port());
        EXPECT_EQ(serverMemberText(player, info, "site"), "north");
        invokeConnection(player, connection, 1, {});

        // Nothing found, and only a discovered proxy may serve: no attempt.
        NetConnectionIO::setDiscoveryAnswer(nullptr);
        NetConnectionIO::recordConnectAttempts(true);
        g_serverHeard.clear();
        connection->setMemberByName("zpadOnly", ScriptAtom::boolean(true), 0);
        EXPECT_EQ(invokeConnection(player, connection, 0, {serverText(player, hidden)}), ScriptAtom::boolean(true));
        EXPECT_EQ(legacy_testing::memberValue(connection, player, "zpadInfo"), ScriptAtom::undefined())
            << "a connect forgets the last proxy";
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Failed error"});
        EXPECT_TRUE(NetConnectionIO::recordedConnectAttempts().empty());
        ASSERT_EQ(NetConnectionIO::answeredDiscoveries().size(), 1u);
        EXPECT_EQ(NetConnectionIO::answeredDiscoveries()[0].waitMs, 250) << "the wait of a discovery that must find";

        // A loopback host runs no discovery.
        NetConnectionIO::setDiscoveryAnswer(&proxy);
        NetConnectionIO::recordConnectAttempts(false);
        g_serverHeard.clear();
        invokeConnection(player, connection, 0,
                         {serverText(player, "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/app")});
        ASSERT_TRUE(serviceConnectionsUntil(player, [] { return !g_serverHeard.empty(); }));
        EXPECT_EQ(g_serverHeard, std::vector<std::string>{"onStatus NetConnection.Connect.Success status"});
        EXPECT_TRUE(NetConnectionIO::answeredDiscoveries().empty());
        EXPECT_EQ(legacy_testing::memberValue(connection, player, "zpadInfo"), ScriptAtom::undefined());
        invokeConnection(player, connection, 1, {});
    });
    NetConnectionIO::stopRecordingConnectAttempts();
    NetConnectionIO::clearDiscoveryAnswer();
}

}  // namespace
}  // namespace natives_testing
