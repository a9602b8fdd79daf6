// 64 MiB over loopback TCP read through a SocketConnection polled back to
// back (as the shell's timers poll it, without their pauses), beside plain
// POSIX recv of the same stream: what the connection layer adds to the
// reads themselves. A peer thread sends in 64 KiB steps in both cases.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/LoopbackBenchSupport.h"
#include "bench/PlayerBenchSupport.h"
#include "net/socket/SocketConnection.h"

namespace {

constexpr size_t kStreamBytes = size_t(64) << 20;
constexpr size_t kStepBytes = size_t(64) << 10;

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
    benchsupport::LoopbackListener loopback;
    std::vector<char> buffer(kStepBytes);
    for (auto _ : state) {
        std::thread sender = benchsupport::sendStream(loopback.descriptor, kStreamBytes, kStepBytes);
        const int client = loopback.connect();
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
        benchsupport::LoopbackListener loopback;
        for (auto _ : state) {
            std::atomic<size_t> received{0};
            std::thread sender = benchsupport::sendStream(loopback.descriptor, kStreamBytes, kStepBytes);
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
