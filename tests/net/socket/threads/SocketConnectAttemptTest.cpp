// The connect thread against loopback listeners, with the endpoint taking
// results, cancelling and going while threads run: the cases that share the
// attempt record between threads, for ThreadSanitizer.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/socket/SocketConnectAttempt.h"
#include "tests/RealTimeWait.h"

namespace net_socket_thread_testing {
namespace {

struct Listener {
    explicit Listener(int family = AF_INET) {
        descriptor = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage storage{};
        socklen_t length;
        if (family == AF_INET6) {
            auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
            address->sin6_family = AF_INET6;
            address->sin6_addr = in6addr_loopback;
            length = sizeof(sockaddr_in6);
        } else {
            auto* address = reinterpret_cast<sockaddr_in*>(&storage);
            address->sin_family = AF_INET;
            address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(sockaddr_in);
        }
        EXPECT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&storage), length), 0);
        EXPECT_EQ(::listen(descriptor, 16), 0);
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&storage), &length);
        address.set(&storage, int32_t(length));
        port = family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port)
                                  : ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    }
    ~Listener() { ::close(descriptor); }

    int descriptor = -1;
    int32_t port = 0;
    SocketAddress address;
};

// Takes the result as the endpoint's poll does, bounded by time.
int32_t awaitResult(SocketConnectAttempt& attempt) {
    for (RealTimeWait wait; wait.next();) {
        const int32_t result = attempt.takeResult();
        if (result != SocketConnectAttempt::kNoResult)
            return result;
    }
    return SocketConnectAttempt::kNoResult;
}

TEST(SocketConnectAttemptTest, ConnectsByNameAndAddressThenCarriesBytes) {
    struct Case {
        const char* host;
        int family;
        bool byAddress;
    };
    for (const Case& c : {Case{"127.0.0.1", AF_INET, false}, Case{"[::1]", AF_INET6, false},
                          Case{"127.0.0.1", AF_INET, true}, Case{"::1", AF_INET6, true}}) {
        SCOPED_TRACE(std::string(c.host) + (c.byAddress ? " by address" : " by name"));
        Listener listener(c.family);
        auto attempt = std::make_shared<SocketConnectAttempt>();
        SocketConnectAttempt::start(attempt, c.host, listener.port, c.byAddress ? &listener.address : nullptr);
        ASSERT_EQ(awaitResult(*attempt), SocketConnectAttempt::kConnected);
        EXPECT_EQ(attempt->takeResult(), SocketConnectAttempt::kNoResult);
        EXPECT_FALSE(attempt->isRunning());
        if (!c.byAddress) {
            EXPECT_EQ(attempt->reached().family(), c.family);
        }
        EXPECT_FALSE(attempt->socket().isBlocking());
        const int peer = ::accept(listener.descriptor, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        ASSERT_EQ(::send(peer, "hi", 2, 0), 2);
        uint8_t buffer[4];
        int32_t count = -1;
        for (RealTimeWait wait; wait.next() && attempt->socket().waitReadable() != 1;) {
        }
        count = attempt->socket().receive(buffer, sizeof buffer);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(attempt->socket().remotePort(), listener.port);
        ::close(peer);
        attempt->stop();
        EXPECT_FALSE(attempt->socket().isOpen());
    }
}

TEST(SocketConnectAttemptTest, RefusedPortFailsOnce) {
    int32_t port;
    {
        Listener gone;
        port = gone.port;
    }
    auto attempt = std::make_shared<SocketConnectAttempt>();
    SocketConnectAttempt::start(attempt, "127.0.0.1", port, nullptr);
    EXPECT_EQ(awaitResult(*attempt), SocketConnectAttempt::kFailed);
    EXPECT_EQ(attempt->takeResult(), SocketConnectAttempt::kNoResult);
    EXPECT_FALSE(attempt->socket().isOpen());
}

// Endpoints that cancel or go at every point of the thread's run: right
// after the start, while it resolves or connects, after it ended. Each
// thread keeps the record alive; none may outlive its 2000 ms.
TEST(SocketConnectAttemptTest, EndpointsGoingWhileThreadsRunLeaveNoThreadBehind) {
    Listener listener;
    std::vector<std::weak_ptr<SocketConnectAttempt>> records;
    std::chrono::steady_clock::duration longestStop{};
    for (int round = 0; round < 40; round++) {
        auto attempt = std::make_shared<SocketConnectAttempt>();
        SocketConnectAttempt::start(attempt, round % 2 == 0 ? "127.0.0.1" : "localhost", listener.port,
                                    round % 3 == 0 ? &listener.address : nullptr);
        if (round % 4 == 1)
            attempt->cancel();
        if (round % 5 == 2)
            std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 7)));
        attempt->takeResult();
        const auto before = std::chrono::steady_clock::now();
        attempt->stop();
        longestStop = std::max(longestStop, std::chrono::steady_clock::now() - before);
        records.push_back(attempt);
    }
    ::fcntl(listener.descriptor, F_SETFL, O_NONBLOCK);
    for (int round = 0; round < 40; round++) {
        const int peer = ::accept(listener.descriptor, nullptr, nullptr);
        if (peer < 0)
            break;
        ::close(peer);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SocketConnectAttempt::kStopWaitMs);
    bool allEnded = false;
    while (!allEnded && std::chrono::steady_clock::now() < deadline) {
        allEnded = true;
        for (const auto& record : records)
            allEnded = allEnded && record.expired();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(allEnded);
    // A cancel that lands between the descriptor's creation and connect()
    // must still end the connect: no endpoint waits out its 2000 ms.
    EXPECT_LT(longestStop, std::chrono::milliseconds(1000));
}

// A connect that cannot finish (the listener's queue is full and drops the
// handshake) ends at once when the endpoint cancels it, reporting failure.
TEST(SocketConnectAttemptTest, CancelEndsAWaitingConnect) {
    Listener listener;
    ::listen(listener.descriptor, 0);
    std::vector<int> fillers;
    // Fill the accept queue; later handshakes are dropped and retried.
    for (int i = 0; i < 8; i++) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(filler, listener.address.raw(), listener.address.length());
        fillers.push_back(filler);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto attempt = std::make_shared<SocketConnectAttempt>();
    SocketConnectAttempt::start(attempt, "127.0.0.1", listener.port, &listener.address);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool waited = attempt->isRunning();
    const auto before = std::chrono::steady_clock::now();
    attempt->cancel();
    const int32_t result = awaitResult(*attempt);
    const auto took = std::chrono::steady_clock::now() - before;
    for (int filler : fillers)
        ::close(filler);
    if (!waited)
        GTEST_SKIP() << "the system completed the handshake despite the full queue";
    EXPECT_EQ(result, SocketConnectAttempt::kFailed);
    EXPECT_LT(took, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace net_socket_thread_testing
