// Posting: short posts pushed, longer ones announced and fetched, each
// delivered once, announcements 50-149 ms after a post, the store
// forgetting posts after 300 s.
#include <gtest/gtest.h>

#include "GroupTestKit.h"

namespace {

using grouptest::GroupNetwork;
using grouptest::Member;

struct JoinedPair {
    explicit JoinedPair(uint32_t seed) : net(seed) {
        a = net.add();
        b = net.add();
        EXPECT_TRUE(GroupNetwork::introduce(a, b));
        EXPECT_TRUE(net.network.runUntil(
            [&] { return a->group->getNeighborCount() == 1 && b->group->getNeighborCount() == 1; }, 20000));
    }
    bool post(Member* from, const std::string& bytes) {
        return from->group->post(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), false);
    }
    GroupNetwork net;
    Member* a;
    Member* b;
};

TEST(GroupPostingTest, ShortPostsArePushedAndLongerOnesAnnounced) {
    JoinedPair pair(50);
    GroupNeighbor* toB = pair.a->group->ring()[0];
    const std::string sixteen(16, 's');
    ASSERT_TRUE(pair.post(pair.a, sixteen));
    ASSERT_TRUE(pair.net.network.runUntil([&] { return pair.b->delegate.posts.size() == 1; }, 5000));
    EXPECT_EQ(pair.b->delegate.posts[0], sixteen);
    EXPECT_NE(toB->postDataOut(), nullptr);
    EXPECT_EQ(toB->postControlOut(), nullptr);
    const std::string seventeen(17, 'l');
    ASSERT_TRUE(pair.post(pair.a, seventeen));
    ASSERT_TRUE(pair.net.network.runUntil([&] { return pair.b->delegate.posts.size() == 2; }, 5000));
    EXPECT_EQ(pair.b->delegate.posts[1], seventeen);
    EXPECT_NE(toB->postControlOut(), nullptr);
    // The rates count the posting flows each way.
    const Group::Rates sending = pair.a->group->statistics();
    EXPECT_GT(sending.postDataSend, 0.0);
    EXPECT_GT(sending.postControlSend, 0.0);
    EXPECT_EQ(sending.routingSend, 0.0);
    EXPECT_GT(pair.b->group->statistics().postDataReceive, 0.0);
    // b got both from a, so it announces neither back; nothing arrives twice.
    pair.net.network.runFor(3000);
    EXPECT_EQ(pair.b->delegate.posts.size(), 2u);
    EXPECT_TRUE(pair.a->delegate.posts.empty());
}

TEST(GroupPostingTest, APostReceivedTwiceIsDeliveredOnce) {
    JoinedPair pair(51);
    GroupNeighbor* other = pair.b->group->ensureNeighbor(std::string(34, 'o'));
    GroupNeighbor* fromA = pair.b->group->ring()[0];
    const std::string bytes = "a post from two neighbours";
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_TRUE(pair.b->group->receivePost(data, uint32_t(bytes.size()), fromA));
    EXPECT_TRUE(pair.b->group->receivePost(data, uint32_t(bytes.size()), other));
    EXPECT_EQ(pair.b->delegate.posts.size(), 1u);
    ASSERT_EQ(pair.b->group->postCount(), 1u);
    // An announce of 20 bytes names two posts; the last 4 bytes are ignored.
    const std::string announce = "\x30" + std::string(8, '1') + std::string(8, '2') + "tail";
    fromA->onPostControlMessage(reinterpret_cast<const uint8_t*>(announce.data()), uint32_t(announce.size()));
    EXPECT_EQ(pair.b->group->postCount(), 3u);
}

TEST(GroupPostingTest, AnnouncementsLeaveFiftyTo149MsAfterAPost) {
    JoinedPair pair(52);
    uint32_t shortest = UINT32_MAX, longest = 0;
    for (int i = 0; i < 40; ++i) {
        pair.net.network.runUntil([&] { return !pair.a->group->announceTimerRunning(); }, 5000);
        const uint32_t now = pair.a->endpoint->instance->now();
        ASSERT_TRUE(pair.post(pair.a, "post number " + std::to_string(i) + " of forty"));
        ASSERT_TRUE(pair.a->group->announceTimerRunning());
        const uint32_t delay = pair.a->group->announceTimerDue() - now;
        shortest = std::min(shortest, delay);
        longest = std::max(longest, delay);
    }
    EXPECT_GE(shortest, 50u);
    EXPECT_LE(longest, 149u);
    EXPECT_LT(shortest, longest);
    ASSERT_TRUE(pair.net.network.runUntil([&] { return pair.b->delegate.posts.size() == 40; }, 10000));
}

TEST(GroupPostingTest, TheStoreForgetsEveryPostAfter300Seconds) {
    JoinedPair pair(53);
    ASSERT_TRUE(pair.post(pair.a, "kept for five minutes"));
    ASSERT_TRUE(pair.a->group->post(reinterpret_cast<const uint8_t*>("stored"), 6, true));
    EXPECT_EQ(pair.a->group->postCount(), 2u);
    pair.net.network.runFor(299000);
    EXPECT_EQ(pair.a->group->postCount(), 2u);
    pair.net.network.runFor(1500);
    EXPECT_EQ(pair.a->group->postCount(), 0u);
    EXPECT_FALSE(pair.a->group->postExpiryRunning());
    EXPECT_EQ(pair.b->group->postCount(), 0u);
    // Forgotten, the same bytes are a new post.
    ASSERT_TRUE(pair.post(pair.a, "kept for five minutes"));
    ASSERT_TRUE(pair.net.network.runUntil([&] { return pair.b->delegate.posts.size() == 2; }, 5000));
}

TEST(GroupPostingTest, ADelegateThatDeclinesAPostKeepsItButDoesNotForwardIt) {
    GroupNetwork net(54);
    Member* a = net.add();
    Member* b = net.add();
    Member* c = net.add();
    b->delegate.forwardPosts = false;
    ASSERT_TRUE(GroupNetwork::introduce(a, b));
    ASSERT_TRUE(GroupNetwork::introduce(c, b));
    ASSERT_TRUE(net.network.runUntil([&] { return b->group->getNeighborCount() == 2; }, 20000));
    // a and c learn of each other through b; keep only the chain a-b-c.
    net.network.runFor(1000);
    if (GroupNeighbor* direct = a->group->findNeighbor(c->endpoint->discriminator()))
        direct->close();
    if (GroupNeighbor* direct = c->group->findNeighbor(a->endpoint->discriminator()))
        direct->close();
    const std::string bytes(40, 'x');
    ASSERT_TRUE(a->group->post(reinterpret_cast<const uint8_t*>(bytes.data()), 40, false));
    ASSERT_TRUE(net.network.runUntil([&] { return b->delegate.posts.size() == 1; }, 5000));
    net.network.runFor(3000);
    EXPECT_TRUE(c->delegate.posts.empty());
    EXPECT_EQ(b->group->postCount(), 1u);
}

}  // namespace
