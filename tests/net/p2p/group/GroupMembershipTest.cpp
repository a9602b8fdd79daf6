// Joining a group: the join request and its key proof, the two membership
// flows, the peer exchange's entries, and the manager's unchoke round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GroupTestKit.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/support/Vlu.h"

namespace {

using grouptest::GroupNetwork;
using grouptest::Member;

std::string option(uint64_t type, const std::string& value) {
    uint8_t bytes[10];
    std::string out;
    const int typeLength = vluWrite(type, bytes);
    uint8_t lengthBytes[10];
    const int lengthLength = vluWrite(uint64_t(typeLength) + value.size(), lengthBytes);
    out.append(reinterpret_cast<const char*>(lengthBytes), size_t(lengthLength));
    out.append(reinterpret_cast<const char*>(bytes), size_t(typeLength));
    return out + value;
}

TEST(GroupMembershipTest, TwoMembersJoinEachOtherWithTheGroupKey) {
    const std::string key = "the group key";
    GroupNetwork net(11);
    Member* a = net.add(&key);
    Member* b = net.add(&key);
    ASSERT_TRUE(GroupNetwork::introduce(a, b));
    ASSERT_TRUE(net.network.runUntil(
        [&] { return a->group->getNeighborCount() == 1 && b->group->getNeighborCount() == 1; }, 20000));
    ASSERT_EQ(a->delegate.connected.size(), 1u);
    EXPECT_EQ(a->delegate.connected[0], b->endpoint->discriminator());
    ASSERT_EQ(b->delegate.connected.size(), 1u);
    EXPECT_EQ(b->delegate.connected[0], a->endpoint->discriminator());
    // Each tells the other how it sees it.
    ASSERT_TRUE(net.network.runUntil(
        [&] { return a->group->ring()[0]->hasObservedAddress() && b->group->ring()[0]->hasObservedAddress(); },
        5000));
    EXPECT_EQ(a->group->ring()[0]->observedAddress(), a->endpoint->address());
    // Both are nearest by default, so each covers half the ring.
    net.network.runFor(2000);
    P2PRingId from, to;
    a->group->getCoverage(&from, &to);
    EXPECT_TRUE(ringWithin(a->group->getOwnGroupAddress(), from, to));
    EXPECT_FALSE(ringWithin(b->group->getOwnGroupAddress(), from, to));
    // A routed message reaches the neighbour, which is nearer to its own
    // address.
    const P2PRingId& target = b->group->getOwnGroupAddress();
    P2PRingId all, top;
    top.setMax();
    EXPECT_EQ(a->group->sendToNearest(target, all, top, reinterpret_cast<const uint8_t*>("to b"), 4), 0);
    ASSERT_TRUE(net.network.runUntil([&] { return !b->delegate.routed.empty(); }, 5000));
    EXPECT_EQ(b->delegate.routed[0].bytes, "to b");
    EXPECT_FALSE(b->delegate.routed[0].fromLocal);
    EXPECT_TRUE(P2PRingId::equal(b->delegate.routed[0].from, a->group->getOwnGroupAddress()));
}

// A join request written by hand on a membership flow toward a member.
struct HandJoin {
    explicit HandJoin(uint32_t seed, const std::string* key) : net(seed) {
        member = net.add(key);
        stranger = net.network.add();
        // The stranger has joined nothing: group flows toward it are refused.
        P2PFlowMetadata* metadata = nullptr;
        stranger->codec.metadataForType(GroupManager::kCodeMembership, &metadata);
        const std::string name = member->endpoint->discriminator();
        flow = stranger->instance->openFlowTo(reinterpret_cast<const uint8_t*>(name.data()),
                                              uint32_t(name.size()), metadata);
        stranger->codec.releaseMetadata(metadata);
        flow->addCandidateAddresses({member->endpoint->address()}, 0, 0);
        EXPECT_TRUE(net.network.runUntil([&] { return flow->session() && flow->session()->isOpen(); }, 20000));
    }
    ~HandJoin() { release(flow); }
    std::string proof(const std::string& key) {
        uint8_t nonce[32], digest[32];
        flow->getFarNonce(nonce, 32);
        stranger->crypto.hmac(reinterpret_cast<const uint8_t*>(key.data()), uint32_t(key.size()), nonce, 32,
                              digest);
        return std::string(reinterpret_cast<const char*>(digest), 32);
    }
    // True when the member kept the flow: a neighbour record appears
    // (the stranger refuses the member's flows, so it does not live long).
    bool send(const std::string& message) {
        flow->write(message.data(), uint32_t(message.size()));
        net.network.runUntil(
            [&] { return !member->group->neighbors().empty() || !stranger->delegate.sendClosed.empty(); }, 3000);
        kept = member->group->neighbors().empty() ? nullptr : member->group->neighbors().begin()->second;
        return kept != nullptr && stranger->delegate.sendClosed.empty();
    }
    GroupNeighbor* kept = nullptr;
    GroupNetwork net;
    Member* member;
    rtmfptest::Endpoint* stranger;
    SendFlow* flow = nullptr;
};

TEST(GroupMembershipTest, AJoinRequestIsCheckedBeforeTheFlowIsKept) {
    const std::string key = "k";
    const std::string id = option(0, grouptest::testGroupId());
    struct Case {
        const char* what;
        bool keyed;
        int proof;  // 0 none, 1 right, 2 wrong
        std::string body;
        bool closes;
    };
    const Case cases[] = {
        {"not a join request", false, 0, "\x02" + id, true},
        {"no group identifier", false, 0, "\x01" + option(3, "x"), true},
        {"an unknown group", false, 0, "\x01" + option(0, std::string(64, 'b')), true},
        {"an open group without proof", false, 0, "\x01" + id, false},
        {"a keyed group without proof", true, 0, "\x01" + id, true},
        {"a keyed group with a wrong proof", true, 2, "\x01" + id, true},
        {"a keyed group with the right proof", true, 1, "\x01" + id, false},
    };
    uint32_t seed = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandJoin join(seed++, c.keyed ? &key : nullptr);
        std::string message = c.body;
        if (c.proof == 1)
            message += option(1, join.proof(key));
        if (c.proof == 2)
            message += option(1, join.proof("not k"));
        EXPECT_EQ(join.send(message), !c.closes);
        if (join.kept) {
            EXPECT_NE(join.kept->membershipIn(), nullptr);
        }
    }
}

TEST(GroupMembershipTest, AJoinRequestNamingAnotherPeerMakesTheNeighbourButKeepsTheFlowApart) {
    HandJoin join(30, nullptr);
    const std::string message =
        "\x01" + option(0, grouptest::testGroupId()) + option(3, join.stranger->discriminator());
    ASSERT_TRUE(join.send(message));
    EXPECT_EQ(join.kept->membershipIn(), nullptr);
}

TEST(GroupMembershipTest, PeerEntriesOlderThanTheLifetimeAreDropped) {
    GroupNetwork net(12);
    Member* a = net.add();
    Member* b = net.add();
    ASSERT_TRUE(GroupNetwork::introduce(a, b));
    ASSERT_TRUE(net.network.runUntil([&] { return b->group->getNeighborCount() == 1; }, 20000));
    GroupNeighbor* fromA = b->group->ring()[0];
    auto entry = [](const std::string& id, uint64_t age, const std::string& addresses) {
        uint8_t bytes[10];
        std::string out(reinterpret_cast<const char*>(bytes), size_t(vluWrite(id.size(), bytes)));
        out += id;
        out.append(reinterpret_cast<const char*>(bytes), size_t(vluWrite(age, bytes)));
        if (!addresses.empty())
            out += option(10, addresses);
        return out + std::string(1, '\0');
    };
    RtmfpAddress first = RtmfpAddress::fromBytes(reinterpret_cast<const uint8_t*>("\x0a\x00\x00\x01"), 4, 1935);
    std::string nine;
    for (int i = 0; i < 9; ++i) {
        const uint8_t host[4] = {10, 0, 1, uint8_t(i)};
        nine += RtmfpAddress::fromBytes(host, 4, 1000).toWire();
    }
    std::string message = "\x0a";
    message += std::string(1, '\0');
    message += entry(std::string(34, 'k'), 3600, first.toWire());
    message += entry(std::string(34, 'd'), 3601, first.toWire());
    message += entry(std::string(34, 'n'), 5, nine);
    fromA->onMembershipMessage(reinterpret_cast<const uint8_t*>(message.data()), uint32_t(message.size()));
    const auto& peers = b->group->peerRecords();
    ASSERT_TRUE(peers.count(std::string(34, 'k')));
    EXPECT_FALSE(peers.count(std::string(34, 'd')));
    EXPECT_EQ(peers.at(std::string(34, 'k'))->knownAddresses.size(), 1u);
    EXPECT_EQ(b->group->nowSeconds() - peers.at(std::string(34, 'k'))->lastSeen, 3601u);
    // At most eight addresses of an entry are kept.
    ASSERT_TRUE(peers.count(std::string(34, 'n')));
    EXPECT_EQ(peers.at(std::string(34, 'n'))->knownAddresses.size(), 8u);
    // A truncated entry ends the message; what came before stays.
    const std::string cut = "\x0a" + std::string(1, '\0') + entry(std::string(34, 'p'), 1, "") + "\x22zz";
    fromA->onMembershipMessage(reinterpret_cast<const uint8_t*>(cut.data()), uint32_t(cut.size()));
    EXPECT_TRUE(peers.count(std::string(34, 'p')));
}

TEST(GroupMembershipTest, TheThreeSlowestInterestedNeighboursAndOneOtherAreUnchoked) {
    GroupNetwork net(13);
    Member* a = net.add();
    GroupManager* manager = groupManagerOf(a->endpoint->instance);
    const uint32_t now = a->endpoint->instance->now();
    std::vector<GroupNeighbor*> neighbors;
    std::vector<SendFlow*> flows;
    // Rates 50, 10, 40, 20, 30 bytes a second; one more is not interested.
    const uint64_t amounts[] = {250, 50, 200, 100, 150, 1};
    for (int i = 0; i < 6; ++i) {
        const std::string name(34, char('A' + i));
        auto* flow = new SendFlow(a->endpoint->instance, reinterpret_cast<const uint8_t*>(name.data()),
                                  uint32_t(name.size()), nullptr, 0);
        flow->recordDelivery(amounts[i], 1, 0, now);
        auto* neighbor = new GroupNeighbor(a->group, name);
        neighbor->setReplicationFlows(flow, nullptr);
        neighbor->setNeighborInterested(i < 5);
        manager->mapNeighbor(neighbor, flow);
        neighbors.push_back(neighbor);
        flows.push_back(flow);
    }
    for (int round = 0; round < 20; ++round) {
        manager->maintain();
        EXPECT_EQ(manager->unchokedCount(), 4u);
        auto unchoked = [&](int i) { return bool(neighbors[size_t(i)]->flags() & GroupNeighbor::kUnchoked); };
        EXPECT_TRUE(unchoked(1) && unchoked(3) && unchoked(4));
        EXPECT_NE(unchoked(0), unchoked(2));
        EXPECT_FALSE(unchoked(5));
    }
    for (size_t i = 0; i < neighbors.size(); ++i) {
        manager->unmapNeighbor(flows[i]);
        release(neighbors[i]);
        release(flows[i]);
    }
}

}  // namespace

namespace {

TEST(GroupMembershipTest, ClosingTheInstanceClosesItsGroupsAndTellsTheirDelegates) {
    GroupNetwork net(14);
    Member* a = net.add();
    Member* b = net.add();
    ASSERT_TRUE(GroupNetwork::introduce(a, b));
    ASSERT_TRUE(net.network.runUntil([&] { return b->group->getNeighborCount() == 1; }, 20000));
    // The identifier is taken while the group is joined.
    EXPECT_EQ(joinGroup(a->endpoint->instance, grouptest::testGroupId(), nullptr, nullptr, nullptr), nullptr);
    Group* group = a->group;
    retain(group);
    a->endpoint->instance->close(RtmfpSession::kCloseAbort);
    a->group = nullptr;
    EXPECT_TRUE(group->isClosed());
    EXPECT_EQ(a->delegate.closed, 1);
    EXPECT_EQ(groupManagerOf(a->endpoint->instance)->findGroup(grouptest::testGroupId()), nullptr);
    release(group);
    // The other member loses its neighbour.
    ASSERT_TRUE(net.network.runUntil([&] { return b->group->getNeighborCount() == 0; }, 200000));
    EXPECT_EQ(b->delegate.disconnected.size(), 1u);
}

}  // namespace
