// Group flow messages from outside bytes, fed to a joined neighbour: two
// members join over the in-memory network (one holding objects, the other
// wanting some), then the input is cut into messages, each a selector
// byte, a 2-byte length and its bytes: 0 a join request (the reader of an
// unmatched membership flow's first message), 1 membership, 2 routed,
// 3 replication, 4 post control, 5 post data, 6 a stream description,
// 7 multicast control and 8 multicast data from the partner of a stream
// the other member publishes. Both run for a while; afterwards all of the
// library's memory must have come back.
//
// Some 20 inputs a second: each input opens a session between two new instances
// over the in-memory network, and their Diffie-Hellman keys and shared secrets,
// modular exponentiations in a 1024-bit group in the instrumented big-number
// code, take half of it; a session kept between inputs would carry one input's
// state into the next.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/group/MulticastStreamEnds.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "tests/net/p2p/rtmfp/RtmfpTestNetwork.h"

namespace {

constexpr uint32_t kGroupFlowMessageHeapPages = 16384;  // 64 MiB

// Answers every request with the index's text and holds what arrives.
class AnsweringDelegate : public GroupDelegate {
public:
    void onObjectRequest(Group* group, void*, uint64_t index, uint32_t requestId) override {
        const std::string text = std::to_string(index);
        group->answerRequest(requestId, reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    }
    bool onObjectReceived(Group* group, void*, uint64_t index, const uint8_t*, uint32_t) override {
        group->setHeld(index, index, true);
        return true;
    }
    void onStreamAdded(Group*, void*, MulticastStream* stream) override {
        static_cast<RemoteMulticastStream*>(stream)->play(this, played++ % 2);
    }
    int played = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kGroupFlowMessageHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8000)
        return 0;
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    {
        rtmfptest::TestNetwork network(3, true);
        AnsweringDelegate delegates[2];
        rtmfptest::Endpoint* a = network.add();
        rtmfptest::Endpoint* b = network.add();
        const std::string id(64, 'g');
        const std::string key = "key";
        Group* groupA = joinGroup(a->instance, id, &key, &delegates[0], nullptr);
        Group* groupB = joinGroup(b->instance, id, &key, &delegates[1], nullptr);
        groupA->setHeld(0, 20, true);
        groupB->setWanted(10, 40, true);
        groupB->setReplicationStrategy(data[0] & 1 ? Group::kRarestFirst : Group::kLowestFirst);
        groupA->addPeer(b->discriminator(), {b->address()}, 0);
        LocalMulticastStream* published = nullptr;
        if (network.runUntil([&] { return groupB->getNeighborCount() == 1; }, 20000)) {
            published = groupA->publishStream();
            const char first[] = "first message";
            published->publish(reinterpret_cast<const uint8_t*>(first), sizeof first);
            network.runUntil([&] { return groupB->findStream(published->key()) != nullptr; }, 5000);
            const uint8_t* at = data + 1;
            const uint8_t* end = data + size;
            while (end - at >= 3 && groupB->getNeighborCount() == 1) {
                const uint8_t selector = at[0];
                const uint32_t length = std::min<uint32_t>(uint32_t(at[1]) << 8 | at[2], uint32_t(end - at - 3));
                const uint8_t* message = at + 3;
                at += 3 + length;
                GroupNeighbor* neighbor = groupB->ring()[0];
                retain(neighbor);
                MulticastStream* stream = groupB->findStream(published->key());
                MulticastPartner* partner = stream ? stream->partnerFor(neighbor, false) : nullptr;
                switch (selector % 9) {
                case 0:
                    if (RecvFlow* flow = neighbor->membershipIn()) {
                        // The manager's reader, on a flow it would close on a fault.
                        retain(flow);
                        groupManagerOf(b->instance)->onJoinRequest(flow, message, length);
                        release(flow);
                    }
                    break;
                case 1:
                    neighbor->onMembershipMessage(message, length);
                    break;
                case 2:
                    neighbor->onRoutedMessage(message, length);
                    break;
                case 3:
                    neighbor->onReplicationMessage(message, length);
                    break;
                case 4:
                    neighbor->onPostControlMessage(message, length);
                    break;
                case 5:
                    neighbor->onPostDataMessage(message, length);
                    break;
                case 6:
                    groupB->streamFromMetadata(message, length);
                    break;
                case 7:
                    if (partner)
                        stream->onControlMessage(partner, message, length);
                    break;
                default:
                    if (partner)
                        stream->onDataMessage(partner, message, length);
                    break;
                }
                release(neighbor);
                network.runFor(50);
            }
            network.runFor((data[0] & 2) ? 60000 : 2000);
        }
        groupA->close();
        groupB->close();
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        __builtin_trap();
    return 0;
}
