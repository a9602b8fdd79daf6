// Startup-mode packets from outside bytes: the harness enciphers the input
// under the handshake key and hands it to an instance as a datagram for
// session 0, so the hello, redirect and keying readers see it; then the
// instance runs its events and timers for a while. Afterwards all of the
// library's memory must have come back.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "tests/net/p2p/rtmfp/RtmfpTestNetwork.h"

namespace {

constexpr uint32_t kRtmfpStartupHeapPages = 16384;  // 64 MiB

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kRtmfpStartupHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 6000)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        rtmfptest::TestNetwork network(1, true);
        rtmfptest::Endpoint* a = network.add();
        rtmfptest::Endpoint* b = network.add();
        // The first byte picks the packet flags; the rest are its chunks.
        uint8_t plain[8192 + 32] = {};
        plain[0] = uint8_t(data[0] | 0x03);
        std::memcpy(plain + 1, data + 1, size - 1);
        uint8_t datagram[4 + 8192 + 96] = {};
        uint32_t length = 0;
        if (b->crypto.encrypt(nullptr, plain, uint32_t(size), datagram + 4, &length) && length <= 8188) {
            for (int k = 0; k < 4; ++k)
                datagram[k] = datagram[4 + k] ^ datagram[8 + k];
            b->instance->receivePacket(datagram, 4 + length, a->address(), b->interfaceIndex);
            network.runFor(20000);
        }
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        __builtin_trap();
    return 0;
}
