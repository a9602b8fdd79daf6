// Fifty members on a lossy, reordering simulated network and a virtual
// clock: they find one another from one introduction each, keep their
// ring neighbours on both sides, route to the member nearest an address
// and flood posts, replicate objects and play a multicast stream. Bounded
// in virtual time. GROUP_SIMULATION_SEED replays a failing run: the seed
// also makes the members' identities, and nothing depends on where objects
// live in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "GroupTestKit.h"

namespace {

using grouptest::GroupNetwork;
using grouptest::Member;

constexpr int kMembers = 50;

// Routed messages carry their 32-byte target; a member that is not the
// nearest it knows of sends them on.
class Forwarder : public grouptest::KeepingDelegate {
public:
    void onRoutedMessage(Group* group, void* context, const P2PRingId& from, bool fromLocal, const uint8_t* data,
                         uint32_t length) override {
        if (fromLocal || length < 32) {
            KeepingDelegate::onRoutedMessage(group, context, from, fromLocal, data, length);
            return;
        }
        P2PRingId target, zero, top;
        target.fromBytes(data);
        top.setMax();
        group->sendToNearest(target, zero, top, data, length);
    }
};

uint32_t seedFromEnvironment(uint32_t fallback) {
    const char* text = std::getenv("GROUP_SIMULATION_SEED");
    return text ? uint32_t(std::strtoul(text, nullptr, 10)) : fallback;
}

TEST(GroupSimulationTest, FiftyMembersKeepTheirRingRouteToTheNearestAndFloodPosts) {
    const auto started = std::chrono::steady_clock::now();
    GroupNetwork net(seedFromEnvironment(63));
    net.network.loss = 0.05;
    net.network.jitter = 20;
    std::vector<std::unique_ptr<Forwarder>> delegates;
    for (int i = 0; i < kMembers; ++i) {
        delegates.push_back(std::make_unique<Forwarder>());
        Member* member = net.add(nullptr, delegates.back().get());
        ASSERT_NE(member->group, nullptr);
        if (i > 0) {
            ASSERT_TRUE(GroupNetwork::introduce(member, net.members[0].get()));
        }
    }
    // Members in ring order.
    std::vector<Member*> byAddress;
    for (auto& member : net.members)
        byAddress.push_back(member.get());
    std::sort(byAddress.begin(), byAddress.end(), [](Member* a, Member* b) {
        return P2PRingId::less(a->group->getOwnGroupAddress(), b->group->getOwnGroupAddress());
    });
    auto hasNeighbor = [](Member* member, Member* other) {
        for (GroupNeighbor* neighbor : member->group->ring())
            if (P2PRingId::equal(neighbor->groupAddress(), other->group->getOwnGroupAddress()))
                return true;
        return false;
    };
    auto ringClosed = [&] {
        for (size_t i = 0; i < byAddress.size(); ++i) {
            Member* next = byAddress[(i + 1) % byAddress.size()];
            Member* previous = byAddress[(i + byAddress.size() - 1) % byAddress.size()];
            if (!hasNeighbor(byAddress[i], next) || !hasNeighbor(byAddress[i], previous))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(net.network.runUntil(ringClosed, 600000)) << "seed " << net.network.seed;
    // Let every coverage settle on the current ring.
    net.network.runFor(5000);

    std::mt19937 random(net.network.seed);
    std::vector<std::pair<P2PRingId, Member*>> expected;
    for (int i = 0; i < 20; ++i) {
        uint8_t target[32];
        for (uint8_t& byte : target)
            byte = uint8_t(random());
        P2PRingId address;
        address.fromBytes(target);
        Member* nearest = nullptr;
        P2PRingId best;
        for (Member* member : byAddress) {
            P2PRingId d;
            P2PRingId::distance(address, member->group->getOwnGroupAddress(), d);
            if (!nearest || P2PRingId::less(d, best)) {
                nearest = member;
                best.assign(d);
            }
        }
        expected.push_back({address, nearest});
        Member* sender = byAddress[random() % byAddress.size()];
        P2PRingId zero, top;
        top.setMax();
        std::string payload(reinterpret_cast<const char*>(target), 32);
        payload += "message " + std::to_string(i);
        EXPECT_GE(sender->group->sendToNearest(address, zero, top, reinterpret_cast<const uint8_t*>(payload.data()),
                                               uint32_t(payload.size())),
                  0);
    }
    auto landed = [&] {
        size_t count = 0;
        for (int i = 0; i < kMembers; ++i)
            count += delegates[size_t(i)]->routed.size();
        return count >= expected.size();
    };
    ASSERT_TRUE(net.network.runUntil(landed, 30000)) << "seed " << net.network.seed;
    for (size_t i = 0; i < expected.size(); ++i) {
        Forwarder* delegate = static_cast<Forwarder*>(expected[i].second->group->getDelegate());
        const std::string wanted = "message " + std::to_string(i);
        const bool found = std::any_of(delegate->routed.begin(), delegate->routed.end(),
                                       [&](const grouptest::Routed& r) { return r.bytes.substr(32) == wanted; });
        EXPECT_TRUE(found) << wanted << " seed " << net.network.seed;
    }
    // Twenty posts from five members reach every other member once.
    for (int i = 0; i < 20; ++i) {
        const std::string bytes = "post " + std::to_string(i) + (i % 2 ? std::string(30, '+') : std::string());
        ASSERT_TRUE(net.members[size_t(i % 5) * 7]->group->post(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                                 uint32_t(bytes.size()), false));
    }
    auto postsIn = [&] {
        for (int i = 0; i < kMembers; ++i)
            if (delegates[size_t(i)]->posts.size() < (i % 7 == 0 && i < 35 ? 16u : 20u))
                return false;
        return true;
    };
    ASSERT_TRUE(net.network.runUntil(postsIn, 60000)) << "seed " << net.network.seed;
    net.network.runFor(5000);
    for (int i = 0; i < kMembers; ++i) {
        std::vector<std::string> posts = delegates[size_t(i)]->posts;
        std::sort(posts.begin(), posts.end());
        EXPECT_EQ(std::unique(posts.begin(), posts.end()), posts.end()) << "member " << i;
        EXPECT_EQ(posts.size(), i % 7 == 0 && i < 35 ? 16u : 20u) << "member " << i;
    }
    // Two minutes of topology rounds, keepalives and pruning keep the ring.
    net.network.runFor(120000);
    EXPECT_TRUE(ringClosed()) << "seed " << net.network.seed;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("fifty members: %u ms of virtual time in %.2f s\n", net.network.now - 1000000, seconds);
}

}  // namespace

namespace {

// Objects 0..99 held by one member reach every other member.
void replicateToAll(int strategy) {
    const auto started = std::chrono::steady_clock::now();
    GroupNetwork net(seedFromEnvironment(64 + uint32_t(strategy)));
    net.network.loss = 0.05;
    net.network.jitter = 20;
    for (int i = 0; i < kMembers; ++i) {
        Member* member = net.add();
        if (i > 0) {
            ASSERT_TRUE(GroupNetwork::introduce(member, net.members[0].get()));
        }
    }
    ASSERT_TRUE(net.network.runUntil(
        [&] {
            for (auto& member : net.members)
                if (member->group->getNeighborCount() < 2)
                    return false;
            return true;
        },
        600000))
        << "seed " << net.network.seed;
    GroupNetwork::hold(net.members[0].get(), 0, 99);
    for (int i = 1; i < kMembers; ++i) {
        net.members[size_t(i)]->group->setReplicationStrategy(strategy);
        net.members[size_t(i)]->group->setWanted(0, 99, true);
    }
    auto allHeld = [&] {
        for (auto& member : net.members)
            if (member->group->heldSet().valueCount() != 100)
                return false;
        return true;
    };
    ASSERT_TRUE(net.network.runUntil(allHeld, 1200000)) << "seed " << net.network.seed;
    for (int i = 1; i < kMembers; ++i) {
        const auto& delegate = net.members[size_t(i)]->delegate;
        EXPECT_EQ(delegate.objects.size(), 100u) << "member " << i;
        EXPECT_EQ(delegate.objects.at(42), "object 42") << "member " << i;
        EXPECT_TRUE(net.members[size_t(i)]->group->wantSet().isEmpty());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("fifty members, strategy %d: objects everywhere after %u ms of virtual time, %.2f s\n", strategy,
                net.network.now - 1000000, seconds);
}

TEST(GroupSimulationTest, FiftyMembersReplicateObjectsLowestFirst) {
    replicateToAll(Group::kLowestFirst);
}

TEST(GroupSimulationTest, FiftyMembersReplicateObjectsRarestFirst) {
    replicateToAll(Group::kRarestFirst);
}

}  // namespace

namespace {

TEST(GroupSimulationTest, AMulticastStreamReachesEveryPlayerInOrder) {
    const auto started = std::chrono::steady_clock::now();
    GroupNetwork net(seedFromEnvironment(66));
    net.network.loss = 0.05;
    net.network.jitter = 20;
    for (int i = 0; i < kMembers; ++i) {
        Member* member = net.add();
        if (i > 0) {
            ASSERT_TRUE(GroupNetwork::introduce(member, net.members[0].get()));
        }
    }
    ASSERT_TRUE(net.network.runUntil(
        [&] {
            for (auto& member : net.members)
                if (member->group->getNeighborCount() < 2)
                    return false;
            return true;
        },
        600000))
        << "seed " << net.network.seed;
    // The description spreads with the first fragments: a warm-up message
    // every half second until every member plays the stream.
    LocalMulticastStream* stream = net.members[0]->group->publishStream();
    auto allPlaying = [&] {
        for (auto& member : net.members)
            if (member.get() != net.members[0].get() && !member->group->findStream(stream->key()))
                return false;
        return true;
    };
    for (int i = 0; i < 120 && !allPlaying(); ++i) {
        ASSERT_TRUE(stream->publish(reinterpret_cast<const uint8_t*>("warm-up"), 7));
        net.network.runFor(500);
    }
    ASSERT_TRUE(allPlaying()) << "seed " << net.network.seed;
    // A player's window starts below the first numbers it is offered: the
    // last to get the description hear a few more warm-ups first.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(stream->publish(reinterpret_cast<const uint8_t*>("warm-up"), 7));
        net.network.runFor(500);
    }
    net.network.runFor(3000);
    std::vector<std::string> sent;
    for (int i = 0; i < 200; ++i) {
        sent.push_back("frame " + std::to_string(i) + std::string(size_t(i % 7) * 300, '#'));
        ASSERT_TRUE(
            stream->publish(reinterpret_cast<const uint8_t*>(sent.back().data()), uint32_t(sent.back().size())));
        net.network.runFor(40);
    }
    // The frames, in order, after what each member heard of the warm-up.
    auto framesOf = [](const std::vector<std::string>& messages) {
        std::vector<std::string> frames;
        for (const std::string& message : messages)
            if (message != "warm-up")
                frames.push_back(message);
        return frames;
    };
    auto allPlayed = [&] {
        for (int i = 1; i < kMembers; ++i)
            if (framesOf(net.members[size_t(i)]->delegate.streamMessages).size() < sent.size())
                return false;
        return true;
    };
    net.network.runUntil(allPlayed, 60000);
    for (int i = 1; i < kMembers; ++i) {
        const std::vector<std::string> frames = framesOf(net.members[size_t(i)]->delegate.streamMessages);
        size_t firstMissing = 0;
        while (firstMissing < frames.size() && firstMissing < sent.size() && frames[firstMissing] == sent[firstMissing])
            ++firstMissing;
        EXPECT_TRUE(frames == sent) << "member " << i << " played " << frames.size() << " frames, the first "
                                    << firstMissing << " in order; seed " << net.network.seed;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("fifty members: a 200-message stream played everywhere after %u ms of virtual time, %.2f s\n",
                net.network.now - 1000000, seconds);
}

}  // namespace

namespace {

// One seeded run of joins, posts, replication and a stream, as the digest
// of every datagram delivered.
uint64_t digestOfRun(uint32_t seed) {
    constexpr int kReplayMembers = 16;
    GroupNetwork net(seed);
    net.network.loss = 0.05;
    net.network.jitter = 20;
    for (int i = 0; i < kReplayMembers; ++i) {
        Member* member = net.add();
        if (i > 0) {
            EXPECT_TRUE(GroupNetwork::introduce(member, net.members[0].get()));
        }
    }
    net.network.runFor(20000);
    for (int i = 0; i < 6; ++i) {
        const std::string bytes =
            "post " + std::to_string(i) + (i % 2 ? std::string(30, '+') : std::string());
        EXPECT_TRUE(net.members[size_t(i) * 2]->group->post(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                            uint32_t(bytes.size()), false));
    }
    GroupNetwork::hold(net.members[0].get(), 0, 19);
    for (int i = 1; i < kReplayMembers; ++i) {
        net.members[size_t(i)]->group->setReplicationStrategy(i % 2 ? Group::kRarestFirst
                                                                    : Group::kLowestFirst);
        net.members[size_t(i)]->group->setWanted(0, 19, true);
    }
    LocalMulticastStream* stream = net.members[1]->group->publishStream();
    for (int i = 0; i < 40; ++i) {
        const std::string frame = "frame " + std::to_string(i) + std::string(size_t(i % 5) * 300, '#');
        EXPECT_TRUE(stream->publish(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size())));
        net.network.runFor(250);
    }
    net.network.runFor(10000);
    EXPECT_GT(net.network.delivered, 1000u);
    return net.network.digest;
}

// A failing seed must replay: nothing in a run may depend on the wall
// clock, on where objects live in memory or on a source beside the seed.
// The second run reuses the memory the first gave back, in another order.
TEST(GroupSimulationTest, ARunOfOneSeedRepeatsExactly) {
    const uint32_t seed = seedFromEnvironment(67);
    const uint64_t first = digestOfRun(seed);
    EXPECT_EQ(digestOfRun(seed), first) << "seed " << seed;
}

}  // namespace
