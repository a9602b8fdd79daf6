// Proxy discovery between threads, with the discovery destinations moved to
// loopback: a test proxy of each family hears the request and replies, the
// listeners answer every datagram with one zero byte, and the reply of
// lowest affinity is chosen; a wake from another thread ends the wait.
#include "net/socket/ZpadDiscoverer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The destinations on loopback for the test's life, then back.
struct LoopbackDestinations {
    LoopbackDestinations() { PlatformUdpSocket::setDiscoveryDestinations("127.0.0.1", "::1"); }
    ~LoopbackDestinations() { PlatformUdpSocket::setDiscoveryDestinations("255.255.255.255", "ff02::1"); }
};

std::vector<uint8_t> replyWithText(const std::string& text) {
    std::vector<uint8_t> bytes(ZpadMessage::kHeaderLength, 0);
    bytes[0] = ZpadMessage::kReplyOp;
    const uint8_t cookie[] = {0x63, 0x82, 0x53, 0x63};
    std::memcpy(bytes.data() + 236, cookie, 4);
    const std::string banner = ZpadMessage::kBanner;
    const std::pair<uint8_t, std::string> options[] = {{43, text}, {53, "\x05"}, {60, banner}};
    for (const auto& [code, data] : options) {
        bytes.push_back(code);
        bytes.push_back(uint8_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    bytes.push_back(255);
    return bytes;
}

// A proxy on a loopback address: on its thread it waits (two seconds at
// most) for a request, keeps it, sends its reply (if any) back, and waits as
// long for the one-byte answer.
class TestProxy {
public:
    TestProxy(int family, int32_t port, std::vector<uint8_t> reply) : m_reply(std::move(reply)) {
        m_descriptor = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(&address);
            in->sin_family = AF_INET;
            in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            in->sin_port = htons(uint16_t(port));
            length = sizeof *in;
        } else {
            const int one = 1;
            setsockopt(m_descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
            in6->sin6_family = AF_INET6;
            in6->sin6_addr = in6addr_loopback;
            in6->sin6_port = htons(uint16_t(port));
            length = sizeof *in6;
        }
        bound = ::bind(m_descriptor, reinterpret_cast<sockaddr*>(&address), length) == 0;
        getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        this->port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                             : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    ~TestProxy() {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_descriptor);
    }
    void start() {
        m_thread = std::thread([this] {
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            uint8_t buffer[2048];
            if (!waitReadable())
                return;
            const ssize_t count =
                ::recvfrom(m_descriptor, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (count <= 0)
                return;
            request.assign(buffer, buffer + count);
            if (m_reply.empty())
                return;
            ::sendto(m_descriptor, m_reply.data(), m_reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
            if (!waitReadable())
                return;
            const ssize_t answered = ::recv(m_descriptor, buffer, sizeof buffer, 0);
            if (answered > 0)
                answer.assign(buffer, buffer + answered);
        });
    }
    void join() { m_thread.join(); }

    bool bound = false;
    int32_t port = 0;
    std::vector<uint8_t> request;
    std::vector<uint8_t> answer;

private:
    bool waitReadable() {
        pollfd watched{m_descriptor, POLLIN, 0};
        return ::poll(&watched, 1, 2000) == 1;
    }

    int m_descriptor;
    std::vector<uint8_t> m_reply;
    std::thread m_thread;
};

TEST(ZpadDiscovererTest, ProxiesOfBothFamiliesHearTheRequestAndTheLowestAffinityIsChosen) {
    LoopbackDestinations loopback;
    TestProxy proxy4(AF_INET, 0, replyWithText("tag=zpadresp;proxyinfo=10.0.0.1:8080;affinity=5"));
    ASSERT_TRUE(proxy4.bound);
    TestProxy proxy6(AF_INET6, proxy4.port, replyWithText("tag=zpadresp;proxyinfo=10.0.0.2:3128;affinity=3"));
    ASSERT_TRUE(proxy6.bound) << "::1 port " << proxy4.port;
    proxy4.start();
    proxy6.start();
    ZpadDiscoverer discoverer;
    discoverer.discover(proxy4.port, "rtmp://example.invalid/app", 7, 500, 1234);
    proxy4.join();
    proxy6.join();
    for (const TestProxy* proxy : {&proxy4, &proxy6}) {
        ZpadMessage request;
        ASSERT_TRUE(request.parse(proxy->request.data(), proxy->request.size()));
        EXPECT_EQ(request.op(), ZpadMessage::kRequestOp);
        const ZpadOption* vendor = request.findOption(43);
        ASSERT_NE(vendor, nullptr);
        EXPECT_EQ(std::string(vendor->data.begin(), vendor->data.end()),
                  "tag=zpadreq;timestamp=1234;zone=7;uri=rtmp://example.invalid/app");
        EXPECT_EQ(proxy->answer, std::vector<uint8_t>{0}) << "one zero byte answers the reply";
    }
    const ZpadResponse* chosen = discoverer.choose();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->proxyHost, "10.0.0.2");
    EXPECT_EQ(chosen->proxyPort, 3128);
    EXPECT_EQ(chosen->affinity, 3);
}

TEST(ZpadDiscovererTest, AWakeFromAnotherThreadEndsTheWaitAndNoReplyChoosesNothing) {
    LoopbackDestinations loopback;
    TestProxy silent(AF_INET, 0, {});
    ASSERT_TRUE(silent.bound);
    silent.start();
    ZpadDiscoverer discoverer;
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        discoverer.wake();
    });
    const auto before = std::chrono::steady_clock::now();
    discoverer.discover(silent.port, "rtmp://example.invalid/app", 1, 10000, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    waker.join();
    silent.join();
    EXPECT_FALSE(silent.request.empty());
    EXPECT_EQ(discoverer.choose(), nullptr);
}

}  // namespace
