// Messages on a group's own flows from outside bytes: two members that
// reach a rendezvous server on the in-memory network join one group with
// the server channel, and the server's answering flow to the first then
// carries the input, cut into messages of a 2-byte length and their bytes
// (member fingerprints of type 11 or 27 and whatever else comes). With bit
// 1 of the first byte the group has multicast, the first member plays the
// stream "pushed", and the messages go on a data flow the server pushes a
// stream on instead (a description first, then fragments, held numbers and
// report requests). Both run for a while; afterwards all of the library's
// memory must have come back.
//
// Some 15 inputs a second: each input opens a session between two new instances
// over the in-memory network, and their Diffie-Hellman keys and shared secrets,
// modular exponentiations in a 1024-bit group in the instrumented big-number
// code, take two thirds of it; a session kept between inputs would carry one
// input's state into the next.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "tests/net/p2p/group/GroupServerKit.h"

namespace {

constexpr uint32_t kP2PGroupFlowHeapPages = 16384;  // 64 MiB

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kP2PGroupFlowHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8000)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        grouptest::ServerNetwork net(5, 2);
        grouptest::ServerMember& a = *net.members[0];
        grouptest::ServerMember& b = *net.members[1];
        const bool pushing = (data[0] & 2) != 0;
        const std::string specifier =
            pushing ? "G:" + grouptest::hexOf(grouptest::specifierOption(0) + grouptest::specifierOption(1) +
                                              grouptest::specifierOption(3) + grouptest::specifierOption(12))
                    : grouptest::serverSpecifier();
        a.handle = a.manager->joinGroup(specifier, nullptr, &a.listener);
        b.handle = b.manager->joinGroup(specifier, nullptr, &b.listener);
        SendFlow* pushed = nullptr;
        if (a.handle && b.handle) {
            net.net.network.runFor(200);
            if (RecvFlow* channel = pushing ? net.groupServer->channel(0) : nullptr) {
                a.handle->playStream("pushed");
                P2PFlowMetadata kind;
                kind.setMetadataKind(P2PFlowMetadata::kGroupData);
                pushed = net.server->instance->openFlowOnSession(channel, &kind);
                if (pushed) {
                    pushed->setReturnAssociation(channel);
                    pushed->setListener(&net.server->delegate);
                }
            }
            const uint8_t* at = data + 1;
            const uint8_t* end = data + size;
            while (end - at >= 2) {
                const uint32_t length = std::min<uint32_t>(uint32_t(at[0]) << 8 | at[1], uint32_t(end - at - 2));
                if (pushed)
                    pushed->write(at + 2, length);
                else
                    net.groupServer->sendToMember(0, at + 2, length);
                at += 2 + length;
                net.net.network.runFor(20);
            }
            net.net.network.runFor((data[0] & 1) ? 30000 : 2000);
        }
        release(pushed);
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        __builtin_trap();
    return 0;
}
