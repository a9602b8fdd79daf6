// 1 KiB datagrams over loopback received through a UdpSocketEndpoint (its
// receive thread, a copy per datagram, the player's message queue drained on
// the main thread) beside a plain poll-and-recvfrom loop: what the receive
// path adds to the reads themselves. Both sides are sent the same batches,
// each waited for, so that no datagram is lost to a full receive buffer.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "net/socket/UdpSocketEndpoint.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"

namespace {

constexpr int kDatagrams = 4096;
constexpr int kBatch = 64;
constexpr size_t kDatagramBytes = 1024;

class BenchQueueOwner final : public MessageQueueOwner {
public:
    bool isInFrameStep() const override { return false; }
    bool mustClose() override { return false; }
    void closeGuarded() override {}
    bool runInEntryScope(void (*delivery)(void*), void* context) override {
        delivery(context);
        return true;
    }
    bool isStoppedOrTornDown() const override { return false; }
};

class CountingOwner final : public UdpSocketEndpoint::Owner {
public:
    void onData(uint8_t* bytes, uint32_t, const std::string&, int32_t, const std::string&, int32_t) override {
        std::free(bytes);
        ++received;
    }
    void onTooLong() override {}
    void onEndpointClosed() override {}
    int received = 0;
};

// A UDP socket on 127.0.0.1 and its port.
int loopbackSocket(int32_t& port) {
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return descriptor;
}

void sendBatch(int sender, int32_t port) {
    static const std::vector<char> datagram(kDatagramBytes, 'u');
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(uint16_t(port));
    for (int i = 0; i < kBatch; i++)
        ::sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
}

void BM_PlainRecvfrom(benchmark::State& state) {
    int32_t port = 0, senderPort = 0;
    const int receiver = loopbackSocket(port);
    const int sender = loopbackSocket(senderPort);
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        int received = 0;
        while (received < kDatagrams) {
            sendBatch(sender, port);
            for (int inBatch = 0; inBatch < kBatch;) {
                pollfd watched{receiver, POLLIN, 0};
                if (::poll(&watched, 1, 1000) != 1)
                    break;
                sockaddr_storage source{};
                socklen_t length = sizeof source;
                if (::recvfrom(receiver, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&source),
                               &length) > 0)
                    inBatch++;
            }
            received += kBatch;
        }
        benchmark::DoNotOptimize(received);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDatagrams);
    ::close(sender);
    ::close(receiver);
}
BENCHMARK(BM_PlainRecvfrom)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EndpointReceive(benchmark::State& state) {
    ASyncManager manager;
    BenchQueueOwner queueOwner;
    MessageQueue queue(manager, queueOwner);
    CountingOwner owner;
    auto* endpoint = new UdpSocketEndpoint(queue, &owner);
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    getaddrinfo("127.0.0.1", "0", &hints, &list);
    endpoint->bindTo(list);
    freeaddrinfo(list);
    std::string text;
    int32_t port = 0, senderPort = 0;
    int family = 0;
    endpoint->localAddress(text, port, family);
    endpoint->startReceiving();
    const int sender = loopbackSocket(senderPort);
    for (auto _ : state) {
        owner.received = 0;
        for (int sent = 0; sent < kDatagrams; sent += kBatch) {
            sendBatch(sender, port);
            while (owner.received < sent + kBatch)
                queue.processASyncMessages(1000);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDatagrams);
    endpoint->shutdown();
    manager.closeAll();
    manager.reap(nullptr);
    ::close(sender);
}
BENCHMARK(BM_EndpointReceive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
