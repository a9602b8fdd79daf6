// The legacy NetConnection through its dispatcher (class 2100): connect(null)
// connects without a server and reports it to "onStatus", close ends it;
// against the suite's RTMP server on 127.0.0.1 it connects and hears the
// answer in "onStatus", calls with a responder object whose "onResult" hears
// the answer, answers the server's calls from its own methods, and closes;
// URLs that cannot be used and a server that is not there fail. The
// connection service runs on the test's thread, as the idle pass runs it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptMember.h"
#include "legacy/natives/LegacyNetConnection.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "tests/net/RtmpTestServer.h"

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

// Runs the connection service until `done` holds: at most 500 passes 10 ms
// apart.
bool serviceConnectionsUntil(CorePlayer& player, const std::function<bool()>& done) {
    for (int pass = 0; pass < 500; pass++) {
        player.serviceNetConnections();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

}  // namespace
}  // namespace natives_testing
