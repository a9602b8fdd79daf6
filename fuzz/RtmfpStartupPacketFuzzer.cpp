// Startup-mode packets from outside bytes: the harness enciphers the input
// under the handshake key and hands it to an instance as a datagram for
// session 0, so the hello, redirect and keying readers see it; then the
// instance runs its events and timers for a while. Afterwards all of the
// library's memory must have come back.
//
// Two markers reach what random bytes cannot name: 32 bytes of 0xAA become
// the fingerprint of the instance's own certificate (a hello meant for
// it), 64 bytes of 0xCC a cookie it issued to the sender.
//
// Some 85 inputs a second: the instance made for each input makes its
// Diffie-Hellman key, a modular exponentiation in a 1024-bit group in the
// instrumented big-number code, nine tenths of an input.
#include <cstdint>
#include <cstring>
#include <string>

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
        const std::string name = b->discriminator();
        const std::string cookie = b->instance->makeCookie(a->address(), 0);
        const auto replace = [&](uint8_t marker, const std::string& with, size_t skip) {
            const size_t length = with.size() - skip;
            for (size_t at = 1; at + length <= size; ++at) {
                size_t run = 0;
                while (run < length && plain[at + run] == marker)
                    ++run;
                if (run == length)
                    std::memcpy(plain + at, with.data() + skip, length);
            }
        };
        replace(0xAA, name, name.size() - 32);
        replace(0xCC, cookie, 0);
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
