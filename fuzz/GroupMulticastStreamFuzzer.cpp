// IP multicast datagrams from outside bytes, heard by a member of a group
// with multicast and member updates on whose handle waits to play a stream:
// the stream keys (option 33) and the stream fragments behind a key
// (options 1 and 13) that reach the group's streams. The input is cut into
// datagrams, each a selector byte, a 2-byte length and its bytes: with the
// selector's bit 0 set the bytes are a plaintext that the harness pads,
// enciphers and tags with the group's keys, otherwise they arrive as they
// are; with bit 4 the plaintext starts with the key of a stream the handle
// plays and names that stream for its fragments, so fragment bytes reach a
// stream at once; bits 1 to 3 pick the sender's address. The member runs a
// while after each; afterwards all of the library's memory must have come
// back.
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

constexpr uint32_t kMulticastStreamHeapPages = 16384;  // 64 MiB

// Routing, multicast and member updates, then one IP multicast address
// (239.1.2.3, port 30000) after the marker.
const char kStreamFuzzCanonical[] = "G:01000101011b";
const char kStreamFuzzAddresses[] = "00070aef0102037530";

std::string streamFuzzOption(uint8_t type, const std::string& value) {
    return std::string(1, char(1 + value.size())) + char(type) + value;
}

// Option 33 with the description of the stream "fuzz" (key 32 × 'F'), then
// option 1 naming that key.
std::string playedStreamPrefix() {
    const std::string key(32, 'F');
    const std::string description = "\x21" + streamFuzzOption(0, "fuzz") + streamFuzzOption(1, key);
    return streamFuzzOption(33, description) + streamFuzzOption(1, key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kMulticastStreamHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        rtmfptest::TestNetwork network(6, true);
        rtmfptest::Endpoint* endpoint = network.add();
        groupmulticastfuzz::RegisteringSockets sockets;
        P2PGroupListener listener;
        auto* manager = new P2PGroupManager(endpoint->instance, &sockets, nullptr);
        P2PGroupHandle* handle =
            manager->joinGroup(std::string(kStreamFuzzCanonical) + kStreamFuzzAddresses, nullptr, &listener);
        if (handle == nullptr || sockets.lastRegistration < 0 || !handle->playStream("fuzz"))
            __builtin_trap();
        size_t at = 0;
        while (at + 3 <= size) {
            const uint8_t selector = data[at];
            const size_t length = std::min<size_t>(size_t(data[at + 1]) << 8 | data[at + 2], size - at - 3);
            std::string bytes(reinterpret_cast<const char*>(data) + at + 3, length);
            at += 3 + length;
            if (selector & 0x10)
                bytes = playedStreamPrefix() + bytes;
            if (selector & 1)
                bytes = groupmulticastfuzz::sealForGroup(kStreamFuzzCanonical, bytes);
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
