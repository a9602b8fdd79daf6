// Flow payloads from outside bytes, as a rendezvous server's flows bring
// them to a connection: two instances open a session over the in-memory
// network, the one standing for the server writes the input's messages on
// a flow, and every message that arrives goes through the connection's
// handling of server flow messages (keepalive settings reach the session
// and the instance, flow synchronisation is dropped, the rest delivered)
// and then through a stream's (flow synchronisation arrives at its gate).
// Both ends then run for a while under the settings; afterwards all of the
// library's memory must have come back.
//
// Input: a control byte (bit 0: the flow is unordered; bit 1: its stream
// id is 3, not 0; bit 2: run long), then messages, each a 16-bit
// big-endian length and that many bytes.
//
// Some 30 inputs a second: each input opens a session between two new instances
// over the in-memory network, and their Diffie-Hellman keys and shared secrets,
// modular exponentiations in a 1024-bit group in the instrumented big-number
// code, take three quarters of it; a session kept between inputs would carry
// one input's state into the next.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/connection/RtmfpFlowMessage.h"
#include "net/p2p/rtmfp/P2PFlowGate.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "tests/net/p2p/rtmfp/RtmfpTestNetwork.h"

namespace {

constexpr uint32_t kRtmfpFlowPayloadHeapPages = 16384;  // 64 MiB
constexpr int kMostFlowPayloadMessages = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kRtmfpFlowPayloadHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 16384)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        rtmfptest::TestNetwork network(3, true);
        rtmfptest::Endpoint* server = network.add();
        rtmfptest::Endpoint* client = network.add();
        client->delegate.mode = (data[0] & 1) ? RecvFlow::kUnordered : RecvFlow::kOrdered;
        client->delegate.capacity = 1 << 20;
        SendFlow* flow = server->openFlowTo(client, (data[0] & 2) ? 3 : 0);
        if (network.runUntil([&] { return flow && flow->session() && flow->session()->isOpen(); }, 20000)) {
            size_t at = 1;
            for (int i = 0; i < kMostFlowPayloadMessages && at + 2 <= size; ++i) {
                const size_t length = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
                flow->write(data + at + 2, uint32_t(length));
                at += 2 + length;
            }
            network.runFor(5000);
            uint32_t serverKeepalive = 90000;
            uint64_t delivered = 0;
            RecvFlow* incoming =
                client->delegate.incoming.empty() ? nullptr : client->delegate.incoming.front();
            for (const rtmfptest::Message& message : client->delegate.messages)
                if (incoming != nullptr)
                    takeServerFlowMessage(
                        incoming, client->instance, reinterpret_cast<const uint8_t*>(message.bytes.data()),
                        uint32_t(message.bytes.size()), serverKeepalive,
                        [&](uint32_t, const RtmfpFlowMessage& taken) { delivered += taken.length; });
            // A stream's flow: its synchronisation holds the flow at a gate
            // until as many flows arrived as it announces.
            P2PFlowGate* gate = new P2PFlowGate();
            for (const rtmfptest::Message& message : client->delegate.messages) {
                RtmfpFlowMessage parsed;
                if (incoming == nullptr ||
                    !parsed.parse(reinterpret_cast<const uint8_t*>(message.bytes.data()),
                                  uint32_t(message.bytes.size())))
                    continue;
                const RtmfpFlowControl control = RtmfpFlowControl::of(parsed);
                if (control.kind == RtmfpFlowControl::kFlowSync)
                    gate->arrive(incoming, control.first, int32_t(control.second));
            }
            release(gate);
            if (serverKeepalive < RtmfpFlowMessage::kLeastKeepaliveMs ||
                serverKeepalive > RtmfpFlowMessage::kMostKeepaliveMs)
                __builtin_trap();
            network.runFor((data[0] & 4) ? 600000 : 20000);
        }
        release(flow);
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        __builtin_trap();
    return 0;
}
