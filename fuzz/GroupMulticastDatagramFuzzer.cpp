// IP multicast datagrams from outside bytes, heard by a member of a group
// with member updates on. The input is cut into datagrams, each a selector
// byte, a 2-byte length and its bytes: with the selector's bit 0 set the
// bytes are a plaintext that the harness pads, enciphers and tags with the
// group's keys (so the option reader is reached), otherwise they arrive as
// they are; bits 1 to 3 pick the sender's address. The member runs a while
// after each; afterwards all of the library's memory must have come back.
//
// Some 80 inputs a second: the member made for each input makes its
// Diffie-Hellman key, a modular exponentiation in a 1024-bit group in the
// instrumented big-number code, half of an input.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzHeap.h"
#include "fuzz/GroupMulticastFuzzSupport.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupListener.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "tests/net/p2p/rtmfp/RtmfpTestNetwork.h"

namespace {

constexpr uint32_t kMulticastDatagramHeapPages = 16384;  // 64 MiB

// Routing and member updates, then one IP multicast address (239.1.2.3,
// port 30000) after the marker.
const char kMulticastFuzzCanonical[] = "G:0100011b";
const char kMulticastFuzzAddresses[] = "00070aef0102037530";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kMulticastDatagramHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        rtmfptest::TestNetwork network(5, true);
        rtmfptest::Endpoint* endpoint = network.add();
        groupmulticastfuzz::RegisteringSockets sockets;
        P2PGroupListener listener;
        auto* manager = new P2PGroupManager(endpoint->instance, &sockets, nullptr);
        P2PGroupHandle* handle =
            manager->joinGroup(std::string(kMulticastFuzzCanonical) + kMulticastFuzzAddresses, nullptr, &listener);
        if (handle == nullptr || sockets.lastRegistration < 0)
            __builtin_trap();
        size_t at = 0;
        while (at + 3 <= size) {
            const uint8_t selector = data[at];
            const size_t length = std::min<size_t>(size_t(data[at + 1]) << 8 | data[at + 2], size - at - 3);
            std::string bytes(reinterpret_cast<const char*>(data) + at + 3, length);
            at += 3 + length;
            if (selector & 1)
                bytes = groupmulticastfuzz::sealForGroup(kMulticastFuzzCanonical, bytes);
            const uint8_t from[4] = {127, 0, 0, uint8_t(10 + ((selector >> 1) & 7))};
            manager->receiveMulticast(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()),
                                      RtmfpAddress::fromBytes(from, 4, 40000), sockets.lastRegistration);
            network.runFor(200);
        }
        network.runFor(30000);
        handle->close();
        release(handle);
        release(manager);
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        __builtin_trap();
    return 0;
}
