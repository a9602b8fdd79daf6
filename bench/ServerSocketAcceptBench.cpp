// 1000 loopback connections accepted through a ServerSocketListener (its
// accept thread, a message per connection, the player's message queue
// drained on the main thread) beside a plain poll-and-accept loop: what the
// accept path adds. In both a client thread connects 1000 times, resetting
// each connection once it is made (no TIME_WAIT is left to use up the
// ports) and staying at most 64 connections ahead of the accepting side,
// which closes what it gets: a full backlog would drop a SYN and stall the
// client a second.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "net/socket/ServerSocketListener.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"

namespace {

constexpr int kConnections = 1000;
constexpr int kAhead = 64;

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

class CountingOwner final : public ServerSocketListener::Owner {
public:
    void onAccepted(int descriptor) override {
        ::close(descriptor);
        accepted.fetch_add(1);
    }
    void onListenerClosed() override {}
    std::atomic<int> accepted{0};
};

std::thread connectMany(int32_t port, const std::atomic<int>& accepted) {
    return std::thread([port, &accepted] {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        const linger reset{1, 0};
        for (int i = 0; i < kConnections; i++) {
            while (i - accepted.load() >= kAhead)
                std::this_thread::yield();
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ::close(client);
        }
    });
}

void BM_PlainAccept(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 128);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int32_t port = ntohs(address.sin_port);
    for (auto _ : state) {
        std::atomic<int> accepted{0};
        std::thread clients = connectMany(port, accepted);
        while (accepted.load() < kConnections) {
            pollfd watched{listener, POLLIN, 0};
            if (::poll(&watched, 1, 1000) != 1)
                break;
            const int descriptor = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (descriptor >= 0) {
                ::close(descriptor);
                accepted.fetch_add(1);
            }
        }
        clients.join();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kConnections);
    ::close(listener);
}
BENCHMARK(BM_PlainAccept)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListenerAccept(benchmark::State& state) {
    ASyncManager manager;
    BenchQueueOwner queueOwner;
    MessageQueue queue(manager, queueOwner);
    CountingOwner owner;
    auto* listener = new ServerSocketListener(queue, &owner);
    listener->bind("127.0.0.1", 0);
    listener->listen(128);
    std::string text;
    int32_t port = 0;
    listener->localAddress(text, port);
    for (auto _ : state) {
        owner.accepted.store(0);
        std::thread clients = connectMany(port, owner.accepted);
        while (owner.accepted.load() < kConnections)
            queue.processASyncMessages(1000);
        clients.join();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kConnections);
    listener->shutdown();
    manager.closeAll();
    manager.reap(nullptr);
}
BENCHMARK(BM_ListenerAccept)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
