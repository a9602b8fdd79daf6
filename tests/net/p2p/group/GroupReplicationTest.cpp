// Object replication: held-set descriptions, at most four requests out
// per neighbour, rarest first, refused fetches, objects passing between
// members.
#include <gtest/gtest.h>

#include "GroupTestKit.h"

namespace {

using grouptest::GroupNetwork;
using grouptest::Member;

std::string rangesText(const P2PRangeSet& set) {
    std::string out;
    set.forEachRange(
        [](uint64_t start, uint64_t end, void* context) {
            auto* text = static_cast<std::string*>(context);
            *text += (text->empty() ? "" : " ") + std::to_string(start) + ".." + std::to_string(end);
            return 1;
        },
        &out);
    return out;
}

TEST(GroupReplicationTest, HeldSetDescriptionsReadAsRanges) {
    struct Case {
        std::string bytes;
        bool whole;
        const char* ranges;
    };
    const Case cases[] = {
        {std::string("\x07", 1), true, "7..7"},
        {std::string("\x00\x04", 2), true, "0..4"},
        {std::string("\x00\x04\x01\x02", 4), true, "0..4 7..9"},
        {std::string(), false, ""},
        // Cut inside a VLU, or a start without its extent: what came before stays.
        {std::string("\x00\x04\x81", 3), false, "0..4"},
        {std::string("\x00\x04\x01", 3), false, "0..4"},
        // A range past the last index ends the description.
        {std::string("\x81\xff\xff\xff\xff\xff\xff\xff\xff\x7e\x05", 11), false, ""},
    };
    for (const Case& c : cases) {
        P2PRangeSet set;
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(GroupNeighbor::readHeldDescription(bytes, bytes + c.bytes.size(), &set), c.whole) << c.ranges;
        EXPECT_EQ(rangesText(set), c.ranges);
    }
}

struct Replicating {
    explicit Replicating(uint32_t seed, int members) : net(seed) {
        for (int i = 0; i < members; ++i)
            net.add();
        for (int i = 1; i < members; ++i)
            EXPECT_TRUE(GroupNetwork::introduce(net.members[size_t(i)].get(), net.members[0].get()));
        EXPECT_TRUE(net.network.runUntil(
            [&] { return net.members[0]->group->getNeighborCount() == size_t(members - 1); }, 20000));
    }
    Member* member(int i) { return net.members[size_t(i)].get(); }
    GroupNetwork net;
};

TEST(GroupReplicationTest, AFullHaveMessageDescribesEveryHeldRange) {
    Replicating group(60, 1);
    Member* a = group.member(0);
    GroupNetwork::hold(a, 0, 4);
    GroupNetwork::hold(a, 7, 9);
    GroupNetwork::hold(a, 1000000, 1000000);
    Member* b = group.net.add();
    ASSERT_TRUE(GroupNetwork::introduce(b, a));
    ASSERT_TRUE(group.net.network.runUntil(
        [&] { return b->group->getNeighborCount() == 1 && !b->group->ring()[0]->peerHeldSet().isEmpty(); },
        20000));
    EXPECT_EQ(rangesText(b->group->ring()[0]->peerHeldSet()), "0..4 7..9 1000000..1000000");
    // Single changes follow.
    a->group->setHeld(5, 6, true);
    a->group->setHeld(8, 8, false);
    group.net.network.runFor(1000);
    EXPECT_EQ(rangesText(b->group->ring()[0]->peerHeldSet()), "0..7 9..9 1000000..1000000");
}

TEST(GroupReplicationTest, AtMostFourRequestsAreOutstandingAtANeighbour) {
    Replicating group(61, 2);
    Member* a = group.member(0);
    Member* b = group.member(1);
    a->delegate.holdRequests = true;
    GroupNetwork::hold(a, 0, 99);
    b->group->setWanted(0, 99, true);
    // a's unchoke round runs every 10 s.
    ASSERT_TRUE(group.net.network.runUntil([&] { return !a->delegate.requests.empty(); }, 15000));
    group.net.network.runFor(3000);
    EXPECT_EQ(b->group->ring()[0]->outstandingSet().valueCount(), 4u);
    // One request is with a's application at a time.
    EXPECT_EQ(a->delegate.requests.size(), 1u);
    EXPECT_EQ(a->delegate.requests[0], 0u);
}

TEST(GroupReplicationTest, RarestFirstAsksForTheLowerOfEquallyRarePieces) {
    struct Case {
        uint64_t otherFirst, otherLast;
        uint64_t firstAskedOfA;
    };
    // a holds 0..9 and b wants 0..9; c holds a part as well.
    const Case cases[] = {{0, 2, 3}, {3, 5, 0}};
    uint32_t seed = 62;
    for (const Case& c : cases) {
        Replicating group(seed++, 3);
        Member* b = group.member(0);
        Member* a = group.member(1);
        Member* other = group.member(2);
        a->delegate.holdRequests = true;
        other->delegate.holdRequests = true;
        GroupNetwork::hold(a, 0, 9);
        GroupNetwork::hold(other, c.otherFirst, c.otherLast);
        ASSERT_TRUE(group.net.network.runUntil(
            [&] {
                return b->group->ring().size() == 2 && !b->group->ring()[0]->peerHeldSet().isEmpty() &&
                       !b->group->ring()[1]->peerHeldSet().isEmpty();
            },
            10000));
        b->group->setReplicationStrategy(Group::kRarestFirst);
        b->group->setWanted(0, 9, true);
        ASSERT_TRUE(group.net.network.runUntil([&] { return !a->delegate.requests.empty(); }, 15000));
        EXPECT_EQ(a->delegate.requests[0], c.firstAskedOfA) << c.otherFirst;
    }
}

TEST(GroupReplicationTest, ObjectsPassAndARefusedFetchLeavesTheWantedSet) {
    Replicating group(64, 2);
    Member* a = group.member(0);
    Member* b = group.member(1);
    GroupNetwork::hold(a, 0, 9);
    b->delegate.refused = {3};
    b->group->setWanted(0, 9, true);
    ASSERT_TRUE(group.net.network.runUntil([&] { return b->delegate.received.size() == 9; }, 30000));
    EXPECT_EQ(b->delegate.objects.at(9), "object 9");
    EXPECT_EQ(rangesText(b->group->heldSet()), "0..2 4..9");
    EXPECT_TRUE(b->group->wantSet().isEmpty());
    EXPECT_TRUE(b->group->requestedSet().isEmpty());
    // Asking for what nobody answers fails the fetch.
    b->group->setWanted(20, 20, true);
    a->group->setHeld(20, 20, true);  // held, but the delegate has no such object
    ASSERT_TRUE(group.net.network.runUntil([&] { return !b->delegate.failed.empty(); }, 30000));
    EXPECT_EQ(b->delegate.failed[0], 20u);
}

}  // namespace
