// The chunks of an open session from outside bytes: two instances open a
// session over the in-memory network, then the initiator sends the input
// as the chunks of one packet under the session's keys (data,
// acknowledgements, pings, close, probes, exceptions reach the responder's
// readers). Both ends then run for a while; afterwards all of the
// library's memory must have come back.
//
// Some 40 inputs a second: each input opens a session between two new instances
// over the in-memory network, and their Diffie-Hellman keys and shared secrets,
// modular exponentiations in a 1024-bit group in the instrumented big-number
// code, take four fifths of it; a session kept between inputs would carry one
// input's state into the next.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "tests/net/p2p/rtmfp/RtmfpTestNetwork.h"

namespace {

constexpr uint32_t kRtmfpSessionChunkHeapPages = 16384;  // 64 MiB

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kRtmfpSessionChunkHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4000)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        rtmfptest::TestNetwork network(2, true);
        rtmfptest::Endpoint* a = network.add();
        rtmfptest::Endpoint* b = network.add();
        SendFlow* flow = a->openFlowTo(b);
        if (network.runUntil([&] { return flow && flow->session() && flow->session()->isOpen(); }, 20000)) {
            // A flow of b's toward a, so acknowledgements find a send flow.
            flow->write("seed", 4);
            network.runFor(500);
            RtmfpSession* session = flow->session();
            RtmfpInstance* instance = a->instance;
            instance->beginPacket(RtmfpInstance::kPacketCapacity - 64, false);
            instance->append(data + 1, uint32_t(size - 1));
            session->preparePacketHeader(true);
            if (data[0] & 1)
                instance->setPacketFlags(0x80);  // time critical
            instance->sendPacket(session->cryptoSession(), session->farSessionId(), b->address(),
                                 a->interfaceIndex);
            network.runFor((data[0] & 2) ? 200000 : 2000);
        }
        release(flow);
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        __builtin_trap();
    return 0;
}
