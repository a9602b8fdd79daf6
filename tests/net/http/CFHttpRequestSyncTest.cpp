// CFHttpRequest's synchronous mode: a POST with only its Content-Type, its
// answer read a few bytes at a time; a connection that fails fails the
// post; a close from another thread ends a read that waits, and a read that
// hears nothing for ten seconds gives up and drops the exchange.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/http/CFHttpRequest.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/net/LoopbackHttpServer.h"

namespace {

// A listener on 127.0.0.1 that never accepts: a request reaches its
// backlog and no answer ever comes.
class SilentListener {
public:
    SilentListener() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(m_socket, 4);
    }
    ~SilentListener() { ::close(m_socket); }
    int32_t port = 0;

private:
    int m_socket = -1;
};

const uint8_t kTunnelBytes[] = {'x', 'y', 'z'};

TEST(CFHttpRequestSync, APostCarriesOnlyItsTypeAndTheAnswerIsReadInPieces) {
    net_testing::LoopbackHttpServer server;
    server.serve("/send/1/0", "application/x-fcs", "abcdefgh");
    CFHttpRequest request(nullptr);
    ASSERT_TRUE(request.postSync("127.0.0.1", "/send/1/0", server.port(), kTunnelBytes, 3, false,
                                 "application/x-fcs"));
    std::string answer;
    uint8_t piece[3];
    int32_t count = 0;
    for (int reads = 0; reads < 10 && (count = request.readSync(piece, 3)) > 0; reads++) {
        EXPECT_LE(count, 3);
        answer.append(reinterpret_cast<const char*>(piece), size_t(count));
    }
    EXPECT_EQ(count, -1) << "the end";
    EXPECT_EQ(answer, "abcdefgh");
    EXPECT_NE(request.responseHeaders().find("Content-Length: 8\r\n"), std::string::npos);
    ASSERT_EQ(server.requestHeads().size(), 1u);
    const std::string head = server.requestHeads()[0];
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /send/1/0 HTTP/1.1");
    EXPECT_NE(head.find("Content-Type: application/x-fcs\r\n"), std::string::npos);
    for (const char* absent : {"User-Agent", "Accept", "Cookie", "x-zarvo-version"})
        EXPECT_EQ(head.find(absent), std::string::npos) << absent;
    EXPECT_EQ(server.requestBodies()[0], "xyz");
}

TEST(CFHttpRequestSync, AFailedConnectionFailsThePost) {
    int32_t port;
    {
        SilentListener gone;
        port = gone.port;
    }
    CFHttpRequest request(nullptr);
    EXPECT_FALSE(request.postSync("127.0.0.1", "/open/1", port, kTunnelBytes, 1, false, "application/x-fcs"));
    uint8_t byte;
    EXPECT_EQ(request.readSync(&byte, 1), -1);
    EXPECT_FALSE(request.postSync("", "/open/1", port, kTunnelBytes, 1, false, nullptr)) << "no host";
}

TEST(CFHttpRequestSync, ACloseFromAnotherThreadEndsAWaitingRead) {
    SilentListener silent;
    CFHttpRequest request(nullptr);
    ASSERT_TRUE(request.postSync("127.0.0.1", "/idle/1/0", silent.port, kTunnelBytes, 1, false, nullptr));
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        request.close();
    });
    const auto start = std::chrono::steady_clock::now();
    uint8_t byte;
    EXPECT_EQ(request.readSync(&byte, 1), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    closer.join();
    EXPECT_EQ(request.readSync(&byte, 1), -1);
}

TEST(CFHttpRequestSync, TenSecondsWithoutAByteEndTheReadAndTheExchange) {
    SilentListener silent;
    CFHttpRequest request(nullptr);
    ASSERT_TRUE(request.postSync("127.0.0.1", "/idle/1/1", silent.port, kTunnelBytes, 1, false, nullptr));
    ioskit::VirtualClock clock;
    clock.setSleepsAdvanceTime(true);
    ioskit::Clock* realClock = ioskit::installClock(&clock);
    const uint64_t before = clock.monotonicMicroseconds();
    uint8_t byte;
    EXPECT_EQ(request.readSync(&byte, 1), -1);
    const uint64_t waited = clock.monotonicMicroseconds() - before;
    EXPECT_GT(waited, uint64_t(CFHttpRequest::kReadBudgetMs) * 1000);
    EXPECT_LT(waited, uint64_t(CFHttpRequest::kReadBudgetMs + 100) * 1000);
    const uint64_t again = clock.monotonicMicroseconds();
    EXPECT_EQ(request.readSync(&byte, 1), -1);
    EXPECT_EQ(clock.monotonicMicroseconds(), again) << "no exchange is left to wait for";
    ioskit::installClock(realClock);
}

}  // namespace
