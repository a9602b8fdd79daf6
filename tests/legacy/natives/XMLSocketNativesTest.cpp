// The legacy XMLSocket through its dispatcher over loopback: a connect
// passes the socket check and reports "onConnect" once, messages reach
// "onData" one zero-terminated message at a time, "send" ends each message
// with a zero byte, and a connect that never succeeds is reported failed
// when its deadline (the "timeout" member) passes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/natives/LegacyXMLSocket.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContextTable.h"
#include "net/socket/SocketConnection.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "tests/RealTimeWait.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using XMLSocketNativesTest = NativeTest;

std::vector<std::string> g_socketCalls;

void recordData(NativeCallInfo* call) {
    g_socketCalls.push_back("data " + (call->argc >= 1 ? legacy_testing::textOf(call->argv[0]) : "<none>"));
}
void recordConnect(NativeCallInfo* call) {
    g_socketCalls.push_back(call->argc >= 1 && call->argv[0] == ScriptAtom::boolean(true) ? "connect true"
                                                                                         : "connect false");
}
void recordClose(NativeCallInfo*) { g_socketCalls.push_back("close"); }

ScriptObject* newLegacySocket(CorePlayer& player) {
    ScriptObject* socket = legacy_testing::newKeptObject(player);
    legacy_testing::callNative(player, &XMLSocketNatives::dispatch, 0, ScriptAtom::ofObject(socket), {},
                               true);
    for (auto [name, native] : {std::pair{"onData", &recordData}, std::pair{"onConnect", &recordConnect},
                                std::pair{"onClose", &recordClose}}) {
        ScriptAtom function, prototype;
        player.makeNativeClass(native, 0, &function, &prototype);
        socket->setMemberByName(name, function, 0);
    }
    g_socketCalls.clear();
    return socket;
}

ScriptAtom callSocket(CorePlayer& player, ScriptObject* socket, intptr_t method,
                      std::initializer_list<ScriptAtom> args) {
    return legacy_testing::callNative(player, &XMLSocketNatives::dispatch, method, ScriptAtom::ofObject(socket), args)
        .result;
}

// A listener on 127.0.0.1; `port` is where it listens.
struct Listener {
    Listener() {
        descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(descriptor, 4);
        socklen_t length = sizeof address;
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(descriptor); }
    int descriptor;
    int32_t port;
};

template <class Done>
bool pollUntil(CorePlayer& player, Done&& done) {
    for (RealTimeWait wait(std::chrono::microseconds(500)); wait.next();) {
        player.policyFiles().poll();
        pollSocketConnections(&player);
        player.messageQueue().processASyncMessages(100);
        if (done())
            return true;
    }
    return false;
}

TEST_F(XMLSocketNativesTest, ConnectsExchangesMessagesAndHearsTheClose) {
    withNatives(8, [](CorePlayer& player) {
        Listener listener;
        ScriptObject* socket = newLegacySocket(player);
        EXPECT_EQ(callSocket(player, socket, 1, {stringOf(player, "127.0.0.1"), numberOf(player, listener.port)}),
                  ScriptAtom::boolean(true));
        const int peer = ::accept(listener.descriptor, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(pollUntil(player, [] { return !g_socketCalls.empty(); }));
        EXPECT_EQ(g_socketCalls, std::vector<std::string>{"connect true"});

        const uint8_t first[] = {0x61, 0x00, 0x62, 0x63, 0x00, 0x64};
        ::send(peer, first, sizeof first, 0);
        ASSERT_TRUE(pollUntil(player, [] { return g_socketCalls.size() == 3; }));
        EXPECT_EQ(g_socketCalls, (std::vector<std::string>{"connect true", "data a", "data bc"}));
        EXPECT_EQ(legacyXMLSocketOf(socket)->framing.pendingBytes(), 1u);

        callSocket(player, socket, 2, {stringOf(player, "x")});
        char sent[2] = {1, 1};
        EXPECT_EQ(::recv(peer, sent, sizeof sent, MSG_WAITALL), 2);
        EXPECT_EQ(std::string(sent, 2), std::string("x\0", 2));

        ::close(peer);
        ASSERT_TRUE(pollUntil(player, [] { return g_socketCalls.back() == "close"; }));
        EXPECT_EQ(g_socketCalls.size(), 4u);
    });
}

TEST_F(XMLSocketNativesTest, TheTimeoutMemberSetsTheDeadlineWithinItsBounds) {
    withNatives(8, [](CorePlayer& player) {
        Listener listener;
        struct Case {
            bool hasMember;
            double timeout;
            int32_t armed;
        };
        for (const Case c : {Case{true, 100, 250}, Case{true, 700000, 600000}, Case{false, 0, 20000}}) {
            ScriptObject* socket = newLegacySocket(player);
            if (c.hasMember)
                socket->setMemberByName("timeout", numberOf(player, c.timeout), 0);
            const int32_t before = player.getTimeMs();
            callSocket(player, socket, 1, {stringOf(player, "127.0.0.1"), numberOf(player, listener.port)});
            const int32_t armed = legacyXMLSocketOf(socket)->deadline - before;
            EXPECT_GE(armed, c.armed);
            EXPECT_LE(armed, c.armed + 50);
            callSocket(player, socket, 3, {});
        }
        ScriptObject* socket = newLegacySocket(player);
        EXPECT_TRUE(callSocket(player, socket, 1, {stringOf(player, "127.0.0.1")}).isUndefined()) << "one argument";
        EXPECT_EQ(callSocket(player, socket, 1, {stringOf(player, "127.0.0.1"), numberOf(player, 70000)}),
                  ScriptAtom::boolean(false));
        EXPECT_FALSE(legacyXMLSocketOf(socket)->armed);
    });
}

TEST_F(XMLSocketNativesTest, ADeniedCheckIsReportedOnlyAtTheDeadline) {
    withNatives(8, [](CorePlayer& player) {
        ioskit::VirtualClock clock{getStartupTimestamp()};
        ioskit::Clock* previous = ioskit::installClock(&clock);
        int32_t closedPort;
        {
            Listener gone;
            closedPort = gone.port;
        }
        // Nobody serves policy files: the check is refused.
        player.policyFiles().setMasterSocketPort(closedPort);
        UrlResolution movie;
        ASSERT_TRUE(movie.set("http://localhost/movie.swf"));
        SecurityContext* remote = player.securityContexts().getContext(
            player.gc(), movie, 8, true, SecurityContextTable::kDefaultHint, nullptr);
        ScriptObject* socket = newLegacySocket(player);
        socket->setSecurityContext(remote);
        socket->setMemberByName("timeout", numberOf(player, 1000), 0);
        EXPECT_EQ(callSocket(player, socket, 1, {stringOf(player, "127.0.0.1"), numberOf(player, closedPort)}),
                  ScriptAtom::boolean(true));
        ASSERT_TRUE(pollUntil(player, [&] { return legacyXMLSocketOf(socket)->failedOnce; }));
        sweepLegacyXMLSockets(&player);
        EXPECT_TRUE(g_socketCalls.empty()) << "nothing before the deadline";
        clock.advanceMilliseconds(1001);
        sweepLegacyXMLSockets(&player);
        EXPECT_EQ(g_socketCalls, std::vector<std::string>{"connect false"});
        ioskit::installClock(previous);
    });
}

}  // namespace
}  // namespace natives_testing
