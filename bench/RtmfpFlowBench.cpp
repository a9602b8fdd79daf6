// One RTMFP flow's throughput over UDP on 127.0.0.1 (64 MiB in 64 KiB
// messages, clean and with 1 % of the datagrams dropped on sending),
// beside a TCP stream carrying the same bytes over the same loopback in
// one thread. Bytes per second are the figure; the ratio is read from one
// run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/tcp.h>

#include <string>

#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "tests/net/p2p/rtmfp/RtmfpUdpEndpoint.h"

namespace {

const bool kHeapReady = [] {
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    return true;
}();

constexpr uint64_t kTotal = 64ull << 20;
constexpr uint32_t kMessage = 64 << 10;

class CountingDelegate : public FlowListener {
public:
    void onIncomingFlow(RecvFlow* flow) override { flow->accept(4 << 20, nullptr, RecvFlow::kOrdered); }
    void onMessage(RecvFlow*, void*, const uint8_t*, uint32_t length, uint64_t, uint32_t) override {
        received += length;
    }
    bool onWritable(SendFlow* flow, void*) override {
        if (written >= kTotal)
            return false;
        flow->write(message.data(), kMessage);
        written += kMessage;
        return written < kTotal;
    }
    uint64_t received = 0;
    uint64_t written = 0;
    std::string message = std::string(kMessage, 'r');
};

void BM_RtmfpFlow(benchmark::State& state) {
    (void)kHeapReady;
    const double loss = double(state.range(0)) / 100;
    for (auto _ : state) {
        state.PauseTiming();
        CountingDelegate sender;
        CountingDelegate receiver;
        {
            rtmfpudp::UdpEndpoint a(&sender, 7);
            rtmfpudp::UdpEndpoint b(&receiver, 8);
            P2PFlowMetadata metadata;
            metadata.initStreamMetadata(0, 1);
            const std::string name = b.discriminator();
            SendFlow* flow =
                a.instance->openFlowTo(reinterpret_cast<const uint8_t*>(name.data()), uint32_t(name.size()), &metadata);
            flow->addCandidateAddresses({b.address()}, 0, 0);
            rtmfpudp::runPair(a, b, [&] { return flow->session() && flow->session()->isOpen(); }, 10000);
            a.loss = loss;
            b.loss = loss;
            state.ResumeTiming();
            flow->requestWritable();
            const bool done = rtmfpudp::runPair(a, b, [&] { return receiver.received >= kTotal; }, 120000);
            state.PauseTiming();
            if (!done)
                state.SkipWithError("the flow did not finish in 120 s");
            release(flow);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kTotal));
}
BENCHMARK(BM_RtmfpFlow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TcpLoopback(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int server = ::accept(listener, nullptr, nullptr);
        ::fcntl(client, F_SETFL, O_NONBLOCK);
        ::fcntl(server, F_SETFL, O_NONBLOCK);
        std::string block(kMessage, 't');
        std::string sink(kMessage, '\0');
        state.ResumeTiming();
        uint64_t sent = 0;
        uint64_t received = 0;
        for (long pass = 0; received < kTotal && pass < 100000000L; ++pass) {
            if (sent < kTotal) {
                const ssize_t wrote = ::send(client, block.data(), size_t(std::min<uint64_t>(kMessage, kTotal - sent)), 0);
                if (wrote > 0)
                    sent += uint64_t(wrote);
            }
            const ssize_t got = ::recv(server, &sink[0], sink.size(), 0);
            if (got > 0)
                received += uint64_t(got);
        }
        state.PauseTiming();
        ::close(client);
        ::close(server);
        ::close(listener);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kTotal));
}
BENCHMARK(BM_TcpLoopback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
