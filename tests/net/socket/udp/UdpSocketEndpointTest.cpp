// UdpSocketEndpoint between threads: datagrams from loopback peers reach the
// owner on the draining thread with both ends' addresses, in order, however
// many one wake reads; a shutdown as one is heard ends the deliveries; a
// too-long send is reported there; the owner's shutdown ends a waiting
// receive thread at once; the player's shutdown tells the owner and the
// endpoint is reaped.
#include "net/socket/UdpSocketEndpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/player/util/AsyncMessageTestSupport.h"

namespace {

using async_testing::AsyncMessageTest;

class RecordingOwner final : public UdpSocketEndpoint::Owner {
public:
    void onData(uint8_t* bytes, uint32_t length, const std::string& source, int32_t sourcePort,
                const std::string& local, int32_t localPort) override {
        data.emplace_back(reinterpret_cast<char*>(bytes), length);
        std::free(bytes);
        lastSource = source + ":" + std::to_string(sourcePort);
        lastLocal = local + ":" + std::to_string(localPort);
        sources.push_back(lastSource);
        if (shutDownOnData != nullptr)
            shutDownOnData->shutdown();
    }
    void onTooLong() override { ++tooLong; }
    void onEndpointClosed() override { ++closed; }

    std::vector<std::string> data;
    std::vector<std::string> sources;
    std::string lastSource, lastLocal;
    // Shut down by the owner as it hears a datagram, when set.
    UdpSocketEndpoint* shutDownOnData = nullptr;
    int tooLong = 0;
    int closed = 0;
};

struct Lookup {
    Lookup(const char* host, int32_t port) {
        addrinfo hints{};
        hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        getaddrinfo(host, std::to_string(port).c_str(), &hints, &list);
    }
    ~Lookup() {
        if (list != nullptr)
            freeaddrinfo(list);
    }
    addrinfo* list = nullptr;
};

int32_t localPortOf(const UdpSocketEndpoint& endpoint) {
    std::string text;
    int32_t port = 0;
    int family = 0;
    endpoint.localAddress(text, port, family);
    return port;
}

class UdpEndpointTest : public AsyncMessageTest {
protected:
    // Drains the queue until `done` holds or five seconds pass.
    template <class Done>
    bool drainUntil(Done&& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            queue.processASyncMessages(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(UdpEndpointTest, DatagramsFromAPeerReachTheOwner) {
    RecordingOwner owner;
    auto* endpoint = new UdpSocketEndpoint(queue, &owner);
    Lookup here("127.0.0.1", 0);
    ASSERT_TRUE(endpoint->bindTo(here.list));
    EXPECT_FALSE(endpoint->bindTo(here.list)) << "bound once only";
    const int32_t port = localPortOf(*endpoint);
    ASSERT_TRUE(endpoint->startReceiving());

    UdpSocketEndpoint::Owner* none = nullptr;
    auto* peer = new UdpSocketEndpoint(queue, none);
    ASSERT_TRUE(peer->bindTo(here.list));
    Lookup there("127.0.0.1", port);
    constexpr int kCount = 20;
    for (int i = 0; i < kCount; ++i) {
        const std::string text = "datagram " + std::to_string(i);
        ASSERT_EQ(peer->sendTo(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), there.list),
                  UdpSocketEndpoint::kSent);
    }
    ASSERT_TRUE(drainUntil([&] { return owner.data.size() == kCount; })) << owner.data.size();
    EXPECT_EQ(owner.data.front(), "datagram 0");
    EXPECT_EQ(owner.lastSource, "127.0.0.1:" + std::to_string(localPortOf(*peer)));
    EXPECT_EQ(owner.lastLocal, "127.0.0.1:" + std::to_string(port));

    // Far more than a datagram holds: reported on the draining thread.
    std::vector<uint8_t> large(70000);
    EXPECT_EQ(peer->sendTo(large.data(), uint32_t(large.size()), there.list), UdpSocketEndpoint::kTooLong);
    endpoint->reportTooLong();
    ASSERT_TRUE(drainUntil([&] { return owner.tooLong == 1; }));

    const auto before = std::chrono::steady_clock::now();
    endpoint->shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    peer->shutdown();
    EXPECT_EQ(owner.closed, 0) << "the owner's own shutdown tells it nothing";
}

TEST_F(UdpEndpointTest, DatagramsReadTogetherKeepTheirOrderAndSourcesAndStopAtAShutdown) {
    RecordingOwner owner;
    auto* endpoint = new UdpSocketEndpoint(queue, &owner);
    Lookup here("127.0.0.1", 0);
    ASSERT_TRUE(endpoint->bindTo(here.list));
    const int32_t port = localPortOf(*endpoint);
    UdpSocketEndpoint::Owner* none = nullptr;
    auto* first = new UdpSocketEndpoint(queue, none);
    auto* second = new UdpSocketEndpoint(queue, none);
    ASSERT_TRUE(first->bindTo(here.list));
    ASSERT_TRUE(second->bindTo(here.list));
    const std::string firstSource = "127.0.0.1:" + std::to_string(localPortOf(*first));
    const std::string secondSource = "127.0.0.1:" + std::to_string(localPortOf(*second));
    Lookup there("127.0.0.1", port);
    // Sent before the thread starts, so that one wake reads them all.
    constexpr int kCount = 10;
    for (int i = 0; i < kCount; ++i) {
        const std::string text = std::to_string(i);
        ASSERT_EQ((i % 3 == 0 ? second : first)
                      ->sendTo(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), there.list),
                  UdpSocketEndpoint::kSent);
    }
    ASSERT_TRUE(endpoint->startReceiving());
    ASSERT_TRUE(drainUntil([&] { return owner.data.size() == kCount; })) << owner.data.size();
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(owner.data[size_t(i)], std::to_string(i));
        EXPECT_EQ(owner.sources[size_t(i)], i % 3 == 0 ? secondSource : firstSource) << i;
    }

    // An owner that shuts the endpoint down as it hears the first of the
    // datagrams waiting hears none of the others.
    owner.data.clear();
    owner.shutDownOnData = endpoint;
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(first->sendTo(reinterpret_cast<const uint8_t*>("x"), 1, there.list), UdpSocketEndpoint::kSent);
    ASSERT_TRUE(drainUntil([&] { return !owner.data.empty(); }));
    for (int pass = 0; pass < 20; ++pass) {
        queue.processASyncMessages(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(owner.data.size(), 1u);
    first->shutdown();
    second->shutdown();
}

TEST_F(UdpEndpointTest, ThePlayersShutdownTellsTheOwnerAndTheEndpointIsReaped) {
    RecordingOwner owner;
    auto* endpoint = new UdpSocketEndpoint(queue, &owner);
    Lookup here("::1", 0);
    ASSERT_TRUE(endpoint->bindTo(here.list));
    ASSERT_TRUE(endpoint->startReceiving());
    const int32_t id = endpoint->id();
    manager.closeAll();
    EXPECT_EQ(owner.closed, 1);
    EXPECT_EQ(endpoint->owner(), nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (manager.findClosed(id) != nullptr && std::chrono::steady_clock::now() < end) {
        manager.reap(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(manager.findClosed(id), nullptr);
}

}  // namespace
