// The socket layer over loopback: address records, name resolution, and a
// SocketConnection connected, read, closed and timed out, polled as the
// shell's timers poll it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "content/ScriptPlayer.h"
#include "net/socket/SocketAddress.h"
#include "net/socket/SocketConnection.h"
#include "net/socket/SocketFunctions.h"
#include "net/socket/SocketUrl.h"
#include "tests/RealTimeWait.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_socket_testing {
namespace {

// A listening socket on 127.0.0.1 at a port the system picks.
struct LoopbackListener {
    explicit LoopbackListener(int backlog = 4) {
        descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(descriptor, backlog), 0);
        socklen_t length = sizeof address;
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(descriptor); }
    int accept() const { return ::accept(descriptor, nullptr, nullptr); }

    int descriptor = -1;
    int32_t port = 0;
};

// Records what the connection tells its owner.
class RecordingConnection final : public SocketConnection {
public:
    explicit RecordingConnection(CorePlayer& player) : SocketConnection(player) {}

    std::vector<std::string> calls;
    std::vector<int32_t> readSizes;
    std::string received;

protected:
    void onConnect(bool failed) override { calls.push_back(failed ? "connect failed" : "connect"); }
    void onClosed() override { calls.push_back("close"); }
    void onData(bool error, const uint8_t* data, int32_t length) override {
        if (error) {
            calls.push_back("error");
            return;
        }
        readSizes.push_back(length);
        received.append(reinterpret_cast<const char*>(data), size_t(length));
    }
};

using SocketConnectionTest = player_testing::PlayerOnClockTest;

// Polls until `done` holds, with a short real pause between polls (the
// loopback peer works in real time).
template <class Done>
bool pollUntil(CorePlayer& player, Done&& done) {
    for (RealTimeWait wait(std::chrono::microseconds(500)); wait.next();) {
        pollSocketConnections(&player);
        if (done())
            return true;
    }
    return false;
}

TEST(SocketAddressRecord, ThePortCountsForEqualityButNotForTheHost) {
    sockaddr_in raw{};
    raw.sin_family = AF_INET;
    raw.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    raw.sin_port = htons(80);
    SocketAddress a;
    SocketAddress b;
    a.set(&raw, sizeof raw);
    b.copyWithPort(a, 81);
    EXPECT_FALSE(SocketAddress::equals(a, b));
    EXPECT_TRUE(SocketAddress::sameHost(a, b));
    EXPECT_TRUE(SocketAddress::equals(SocketAddress(), SocketAddress()));
    EXPECT_FALSE(SocketAddress::equals(a, SocketAddress()));
    SocketAddress tooLong;
    std::vector<uint8_t> bytes(SocketAddress::kMaxLength + 1);
    tooLong.set(bytes.data(), int32_t(bytes.size()));
    EXPECT_FALSE(tooLong.isValid());
}

TEST(SocketNameResolution, BracketedLiteralsResolveAndAnOpenBracketFailsWithoutALookup) {
    addrinfo* result = nullptr;
    EXPECT_EQ(resolveHostAddress("[::1", 80, 0, &result, SocketKind::kStream), EAI_FAIL);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(resolveHostAddress("::1", 80, 0, nullptr, SocketKind::kStream), EAI_FAIL);
    ASSERT_EQ(resolveHostAddress("[::1]", 8080, AI_NUMERICHOST, &result, SocketKind::kStream), 0);
    std::string text;
    int32_t port = 0;
    int family = 0;
    formatSocketAddress(result->ai_addr, text, port, family);
    EXPECT_EQ(text, "::1");
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(family, AF_INET6);
    freeaddrinfo(result);
}

TEST(SocketUrls, OnlyAHostAndAPortFromOneTo65535Pass) {
    struct Case {
        const char* url;
        const char* host;  // null: refused
        int32_t port;
    };
    const Case cases[] = {
        {"xmlsocket://[::1]:843", "[::1]", 843},
        {"XMLSocket://127.000.0.1:843", "127.0.0.1", 843},
        {"xmlsocket://game.example:8080", "game.example", 8080},
        {"xmlsocket://game.example:0", nullptr, 0},
        {"xmlsocket://game.example:65536", nullptr, 0},
        {"xmlsocket://game.example", nullptr, 0},
        {"xmlsocket://game.example:80/x", nullptr, 0},
        {"xmlsocket://game..example:80", nullptr, 0},
        {"xmlsocket://[::1:80", nullptr, 0},
        {"tlssocket://game.example:80", nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string host;
        int32_t port = -1;
        EXPECT_EQ(parseSocketUrl(c.url, "xmlsocket://", host, port), c.host != nullptr) << c.url;
        if (c.host != nullptr) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

TEST(SocketUrls, LoopbackAndLinkLocalAddressesAreLocal) {
    struct Case {
        const char* host;
        bool local;
    };
    for (const Case& c : {Case{"127.0.0.1", true}, Case{"::1", true}, Case{"fe80::1", true},
                          Case{"169.254.3.4", true}, Case{"192.0.2.1", false}, Case{"2001:db8::1", false}}) {
        addrinfo* result = nullptr;
        ASSERT_EQ(resolveHostAddress(c.host, 80, AI_NUMERICHOST, &result, SocketKind::kStream), 0) << c.host;
        SocketAddress address;
        address.set(result->ai_addr, int32_t(result->ai_addrlen));
        freeaddrinfo(result);
        EXPECT_EQ(isLocalAddress(nullptr, address), c.local) << c.host;
    }
}

TEST_F(SocketConnectionTest, ConnectsReadsInPiecesByVersionAndHearsThePeerClose) {
    struct Case {
        int version;
        int32_t largestRead;
    };
    for (const Case c : {Case{8, 1024}, Case{9, 5000}}) {
        withPlayer([&](CTPlayer& player, TXgc::GC&) {
            player.rootPlayer()->setSwfVersion(c.version);
            LoopbackListener listener;
            auto* connection = new RecordingConnection(player);
            ASSERT_TRUE(connection->connect("127.0.0.1", listener.port));
            EXPECT_FALSE(connection->connect("127.0.0.1", listener.port)) << "only from state 0";
            const int peer = listener.accept();
            ASSERT_GE(peer, 0);
            ASSERT_TRUE(pollUntil(player, [&] { return connection->state() == PlatformSocket::kConnected; }));
            EXPECT_EQ(connection->calls, std::vector<std::string>{"connect"});
            EXPECT_EQ(connection->host(), "127.0.0.1");
            EXPECT_EQ(connection->remotePort(), listener.port);

            const std::string sent(5000, 'q');
            ASSERT_EQ(::send(peer, sent.data(), sent.size(), 0), ssize_t(sent.size()));
            connection->sendString("ping");
            ASSERT_TRUE(pollUntil(player, [&] { return connection->received.size() == sent.size(); }));
            int32_t largest = 0;
            for (int32_t size : connection->readSizes)
                largest = std::max(largest, size);
            if (c.version <= 8)
                EXPECT_EQ(largest, c.largestRead);
            else
                EXPECT_GT(largest, 1024);
            char ping[4];
            EXPECT_EQ(::recv(peer, ping, sizeof ping, MSG_WAITALL), 4);
            EXPECT_EQ(connection->totalSent(), 4);

            ::close(peer);
            ASSERT_TRUE(pollUntil(player, [&] { return connection->state() == PlatformSocket::kClosed; }));
            EXPECT_EQ(connection->calls, (std::vector<std::string>{"connect", "close"}));
            EXPECT_TRUE(connection->isClosed());
        });
    }
}

TEST_F(SocketConnectionTest, AQuietCloseCallsNothingAndARefusedConnectReportsAFailure) {
    withPlayer([&](CTPlayer& player, TXgc::GC&) {
        LoopbackListener listener;
        auto* connection = new RecordingConnection(player);
        ASSERT_TRUE(connection->connect("127.0.0.1", listener.port));
        const int peer = listener.accept();
        ASSERT_TRUE(pollUntil(player, [&] { return connection->state() == PlatformSocket::kConnected; }));
        connection->setState(PlatformSocket::kClosed, true);
        EXPECT_EQ(connection->calls, std::vector<std::string>{"connect"});
        ::close(peer);

        int32_t freePort;
        {
            LoopbackListener gone;
            freePort = gone.port;
        }
        auto* refused = new RecordingConnection(player);
        ASSERT_TRUE(refused->connect("127.0.0.1", freePort));
        ASSERT_TRUE(pollUntil(player, [&] { return refused->state() == PlatformSocket::kClosed; }));
        EXPECT_EQ(refused->calls, std::vector<std::string>{"connect failed"});
    });
}

TEST_F(SocketConnectionTest, AConnectStillWaitingAfterFifteenSecondsFails) {
    withPlayer([&](CTPlayer& player, TXgc::GC&) {
        // A listener that accepts nothing and holds one connection in its
        // queue: further connects wait for an answer that never comes.
        LoopbackListener listener(0);
        std::vector<int> fillers;
        for (int i = 0; i < 2; i++) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(uint16_t(listener.port));
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers.push_back(filler);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto* connection = new RecordingConnection(player);
        ASSERT_TRUE(connection->connect("127.0.0.1", listener.port));
        for (int round = 0; round < 50; round++) {
            pollSocketConnections(&player);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(connection->calls.empty()) << "the connect is still waiting";
        clock.advanceMilliseconds(SocketConnection::kConnectTimeoutMs + 1);
        pollSocketConnections(&player);
        EXPECT_EQ(connection->calls, std::vector<std::string>{"connect failed"});
        EXPECT_EQ(connection->state(), PlatformSocket::kClosed);
        for (int filler : fillers)
            ::close(filler);
    });
}

TEST_F(SocketConnectionTest, NothingIsPolledWhileScriptHoldsThePlayer) {
    withPlayer([&](CTPlayer& player, TXgc::GC&) {
        LoopbackListener listener;
        auto* connection = new RecordingConnection(player);
        ASSERT_TRUE(connection->connect("127.0.0.1", listener.port));
        const int peer = listener.accept();
        ASSERT_TRUE(pollUntil(player, [&] { return connection->state() == PlatformSocket::kConnected; }));
        ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
        player.setActionCallDepth(1);
        for (int round = 0; round < 50; round++) {
            pollSocketConnections(&player);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(connection->received, "") << "no callback while script runs";
        player.setActionCallDepth(0);
        ASSERT_TRUE(pollUntil(player, [&] { return connection->received == "abc"; }));
        ::close(peer);
    });
}

TEST_F(SocketConnectionTest, ServerSocketsNeedAnApplicationApiVersionAbove30) {
    withPlayer([&](CTPlayer& player, TXgc::GC&) {
        for (const int32_t version : {30, 31}) {
            player.setMinApiVersion(version);
            EXPECT_EQ(isServerSocketSupported(player), version > 30) << version;
        }
    });
}

}  // namespace
}  // namespace net_socket_testing
