// 64 MiB over loopback TCP read through a SocketConnection polled back to
// back (as the shell's timers poll it, without their pauses), beside plain
// POSIX recv of the same stream: what the connection layer adds to the
// reads themselves. A peer thread sends in 64 KiB steps in both cases.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/PlayerBenchSupport.h"
#include "net/socket/SocketConnection.h"

namespace {

constexpr size_t kStreamBytes = size_t(64) << 20;
constexpr size_t kStepBytes = size_t(64) << 10;

struct Loopback {
    Loopback() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Loopback() { ::close(listener); }
    int listener;
    int32_t port;
};

// Sends the whole stream to the peer accepted on `listener`, then closes.
std::thread sendStream(int listener) {
    return std::thread([listener] {
        const int peer = ::accept(listener, nullptr, nullptr);
        std::vector<char> step(kStepBytes, 'q');
        for (size_t sent = 0; sent < kStreamBytes;) {
            const ssize_t count = ::send(peer, step.data(), std::min(kStepBytes, kStreamBytes - sent), MSG_NOSIGNAL);
            if (count <= 0)
                break;
            sent += size_t(count);
        }
        ::close(peer);
    });
}

class CountingConnection final : public SocketConnection {
public:
    CountingConnection(CorePlayer& player, std::atomic<size_t>& received)
        : SocketConnection(player), m_received(received) {}

protected:
    void onData(bool, const uint8_t*, int32_t length) override { m_received += size_t(length); }

private:
    std::atomic<size_t>& m_received;
};

void BM_PosixRecv(benchmark::State& state) {
    Loopback loopback;
    std::vector<char> buffer(kStepBytes);
    for (auto _ : state) {
        std::thread sender = sendStream(loopback.listener);
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(loopback.port));
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        size_t received = 0;
        while (received < kStreamBytes) {
            const ssize_t count = ::recv(client, buffer.data(), buffer.size(), 0);
            if (count <= 0)
                break;
            received += size_t(count);
        }
        ::close(client);
        sender.join();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamBytes));
}
BENCHMARK(BM_PosixRecv)->Unit(benchmark::kMillisecond);

void BM_SocketConnectionPolled(benchmark::State& state) {
    benchsupport::withPlayer([&](CTPlayer& player) {
        Loopback loopback;
        for (auto _ : state) {
            std::atomic<size_t> received{0};
            std::thread sender = sendStream(loopback.listener);
            auto* connection = new CountingConnection(player, received);
            connection->connect("127.0.0.1", loopback.port);
            while (received.load() < kStreamBytes && !connection->isClosed())
                pollSocketConnections(&player);
            connection->closeSocket();
            connection->setState(PlatformSocket::kClosed, true);
            sender.join();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamBytes));
    });
}
BENCHMARK(BM_SocketConnectionPolled)->Unit(benchmark::kMillisecond);

}  // namespace
