// One group's ring on its own: coverage, routing without neighbours,
// the member estimate, back-off, the over-connected flag, keepalives.
#include <gtest/gtest.h>

#include "GroupTestKit.h"

namespace {

using grouptest::GroupNetwork;
using grouptest::Member;

std::string peerName(int i) {
    return std::string(33, 'p') + char('0' + i % 64) + std::to_string(i);
}

P2PRingId wholeRingTo() {
    P2PRingId top;
    top.setMax();
    return top;
}

TEST(GroupRingTest, WithoutNeighboursANearestMemberCoversTheWholeRingFromOppositeItself) {
    GroupNetwork net(40);
    Member* a = net.add();
    P2PRingId from, to, expectedFrom, expectedTo, half, one;
    a->group->getCoverage(&from, &to);
    half.setHalf();
    one.setOne();
    P2PRingId::add(a->group->getOwnGroupAddress(), half, expectedFrom);
    P2PRingId::subtract(expectedFrom, one, expectedTo);
    EXPECT_TRUE(P2PRingId::equal(from, expectedFrom));
    EXPECT_TRUE(P2PRingId::equal(to, expectedTo));
    a->group->setReceiveMode(Group::kExact);
    a->group->getCoverage(&from, &to);
    EXPECT_TRUE(P2PRingId::equal(from, a->group->getOwnGroupAddress()));
    EXPECT_TRUE(P2PRingId::equal(to, a->group->getOwnGroupAddress()));
}

TEST(GroupRingTest, AnExactMemberWithoutNeighboursTakesOnlyItsOwnAddress) {
    GroupNetwork net(41);
    Member* a = net.add();
    a->group->setReceiveMode(Group::kExact);
    const P2PRingId zero;
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(a->group->sendToNearest(a->group->getOwnGroupAddress(), zero, wholeRingTo(), bytes, 3), 1);
    ASSERT_EQ(a->delegate.routed.size(), 1u);
    EXPECT_TRUE(a->delegate.routed[0].fromLocal);
    EXPECT_EQ(a->delegate.routed[0].bytes, "\x01\x02\x03");
    P2PRingId other;
    other.setOne();
    EXPECT_EQ(a->group->sendToNearest(other, zero, wholeRingTo(), bytes, 3), -1);
    EXPECT_EQ(a->group->sendToNeighbor(2, bytes, 3), -1);
    // Nearest mode takes any address in range, and none outside it.
    a->group->setReceiveMode(Group::kNearest);
    EXPECT_EQ(a->group->sendToNearest(other, zero, wholeRingTo(), bytes, 3), 1);
    P2PRingId two;
    P2PRingId::add(other, other, two);
    EXPECT_EQ(a->group->sendToNearest(other, two, two, bytes, 3), -1);
    // The manager lets go of a closed group; a holder of its own still
    // gets -2.
    Group* group = a->group;
    retain(group);
    group->close();
    a->group = nullptr;
    EXPECT_EQ(group->sendToNearest(other, zero, wholeRingTo(), bytes, 3), -2);
    release(group);
}

TEST(GroupRingTest, ANeighbourAtTheTargetIsChosenEvenInExactMode) {
    GroupNetwork net(42);
    Member* a = net.add();
    GroupNeighbor* neighbor = a->group->ensureNeighbor(peerName(1));
    ASSERT_NE(neighbor, nullptr);
    a->group->onNeighborJoined(neighbor);
    GroupNeighbor* next = nullptr;
    bool local = true;
    const P2PRingId zero;
    ASSERT_TRUE(a->group->findNearest(neighbor->groupAddress(), zero, wholeRingTo(), &next, &local));
    EXPECT_EQ(next, neighbor);
    // An exact neighbour elsewhere is no route; this node (nearest) is.
    P2PRingId near, one;
    one.setOne();
    P2PRingId::add(neighbor->groupAddress(), one, near);
    ASSERT_TRUE(a->group->findNearest(near, zero, wholeRingTo(), &next, &local));
    EXPECT_EQ(next, nullptr);
    EXPECT_TRUE(local);
}

TEST(GroupRingTest, TheMemberEstimateFollowsTheRing) {
    GroupNetwork net(43);
    Member* a = net.add();
    EXPECT_EQ(a->group->estimatedMemberCount(), 1.0);
    for (int i = 0; i < 3; ++i)
        a->group->onNeighborJoined(a->group->ensureNeighbor(peerName(i)));
    EXPECT_EQ(a->group->getNeighborCount(), 3u);
    EXPECT_EQ(a->group->estimatedMemberCount(), 4.0);
    // The ring runs clockwise from the own address.
    const auto& ring = a->group->ring();
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        EXPECT_TRUE(ringWithin(ring[i]->groupAddress(), a->group->getOwnGroupAddress(), ring[i + 1]->groupAddress()));
    for (int i = 3; i < 40; ++i)
        a->group->onNeighborJoined(a->group->ensureNeighbor(peerName(i)));
    // Forty random addresses: the second neighbours on each side span
    // about a tenth of the ring.
    EXPECT_GT(a->group->estimatedMemberCount(), 15.0);
    EXPECT_LT(a->group->estimatedMemberCount(), 120.0);
}

TEST(GroupRingTest, FailedJoinsBackOffUpTo900Seconds) {
    GroupNetwork net(44);
    Member* a = net.add();
    const std::string name = peerName(7);
    // A back-off start of 0 reads as none: the clock must have run.
    net.network.runFor(2000);
    const uint32_t expected[] = {128, 256, 512, 900, 900};
    for (uint32_t backoff : expected) {
        ASSERT_TRUE(a->group->addPeer(name, {}, 0));
        GroupNeighbor* neighbor = a->group->findNeighbor(name);
        ASSERT_NE(neighbor, nullptr);
        // Closing twice does what closing once does.
        retain(neighbor);
        neighbor->close();
        neighbor->close();
        release(neighbor);
        const PeerRecord* record = a->group->peerRecords().at(name);
        EXPECT_EQ(record->backoff, backoff);
        EXPECT_TRUE(record->inBackoff(a->group->nowSeconds()));
    }
}

TEST(GroupRingTest, OverConnectedPastTwoAndAHalfTimesTheDesiredNeighbours) {
    for (int count : {25, 26}) {
        GroupNetwork net(45);
        Member* a = net.add();
        std::set<GroupNeighbor*, InCreationOrder> desired;
        for (int i = 0; i < count; ++i) {
            GroupNeighbor* neighbor = a->group->ensureNeighbor(peerName(i));
            if (i < 10)
                desired.insert(neighbor);
        }
        a->group->pruneNeighbors(desired);
        EXPECT_EQ(a->group->isOverConnected(), count == 26) << count;
        // None had joined: pruning closed nothing.
        EXPECT_EQ(a->group->neighbors().size(), size_t(count));
    }
}

TEST(GroupRingTest, AJoinedNeighbourGetsAKeepaliveEvery90Seconds) {
    GroupNetwork net(46);
    Member* a = net.add();
    Member* b = net.add();
    ASSERT_TRUE(GroupNetwork::introduce(a, b));
    ASSERT_TRUE(net.network.runUntil([&] { return a->group->getNeighborCount() == 1; }, 20000));
    GroupNeighbor* neighbor = a->group->ring()[0];
    const uint32_t sent = neighbor->lastKeepalive();
    ASSERT_TRUE(net.network.runUntil([&] { return a->group->nowSeconds() == sent + 89; }, 100000));
    neighbor->sendKeepaliveIfDue();
    EXPECT_EQ(neighbor->lastKeepalive(), sent);
    ASSERT_TRUE(net.network.runUntil([&] { return a->group->nowSeconds() == sent + 90; }, 2000));
    neighbor->sendKeepaliveIfDue();
    EXPECT_EQ(neighbor->lastKeepalive(), sent + 90);
    // A joined neighbour past 45 s settles and may be closed.
    neighbor->closeIfSettled();
    EXPECT_EQ(a->group->getNeighborCount(), 0u);
    EXPECT_EQ(a->delegate.disconnected.size(), 1u);
}

}  // namespace

namespace {

TEST(GroupRingTest, APeersGroupAddressIsTheDigestOfItsPeerId) {
    GroupNetwork net(47);
    Member* a = net.add();
    const std::string peerId = a->endpoint->discriminator();
    ASSERT_EQ(peerId.size(), 34u);
    EXPECT_EQ(uint8_t(peerId[0]), 0x21);
    EXPECT_EQ(uint8_t(peerId[1]), 0x0f);
    uint8_t digest[32];
    ASSERT_TRUE(P2PSha256::digest(reinterpret_cast<const uint8_t*>(peerId.data()), 34, digest));
    P2PRingId expected;
    expected.fromBytes(digest);
    EXPECT_TRUE(P2PRingId::equal(a->group->getOwnGroupAddress(), expected));
}

}  // namespace
