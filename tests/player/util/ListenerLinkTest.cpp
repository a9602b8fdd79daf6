// Listener links and their owners.
#include <gtest/gtest.h>

#include <vector>

#include "player/util/ListenerLink.h"

namespace {

class RecordingLink : public ListenerLink {
public:
    RecordingLink(ListenerOwner* owner, int tag, std::vector<int>* log)
        : ListenerLink(owner), tag(tag), m_log(log) {}
    void notify() override {
        m_log->push_back(tag);
        if (removeOnNotify)
            owner()->remove(this);
    }
    bool agrees() override { return agreement; }
    int count() override { return tag; }

    int tag;
    bool agreement = true;
    bool removeOnNotify = false;

private:
    std::vector<int>* m_log;
};

TEST(ListenerLinkTest, LinksJoinAtTheHeadAndHearTheOwner) {
    std::vector<int> log;
    ListenerOwner owner;
    RecordingLink first(&owner, 1, &log);
    RecordingLink second(&owner, 2, &log);
    RecordingLink third(&owner, 3, &log);
    EXPECT_EQ(owner.head(), &third);
    EXPECT_EQ(owner.tail(), &first);
    second.removeOnNotify = true;
    owner.notifyAll();
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1})) << "a link may leave while it is notified";
    EXPECT_EQ(second.owner(), nullptr);
    EXPECT_EQ(owner.sum(), 4);
    EXPECT_TRUE(owner.allAgree());
    first.agreement = false;
    EXPECT_FALSE(owner.allAgree());
}

TEST(ListenerLinkTest, RemovingFixesTheEndsAndIgnoresOtherOwnersLinks) {
    std::vector<int> log;
    ListenerOwner owner;
    ListenerOwner other;
    RecordingLink a(&owner, 1, &log);
    RecordingLink b(&owner, 2, &log);
    RecordingLink stranger(&other, 9, &log);
    owner.remove(&stranger);
    EXPECT_EQ(stranger.owner(), &other);
    owner.remove(&a);
    EXPECT_EQ(owner.tail(), &b);
    EXPECT_EQ(owner.head(), &b);
    owner.add(&b);
    EXPECT_EQ(b.next(), nullptr) << "adding a link twice changes nothing";
    owner.remove(&b);
    EXPECT_EQ(owner.head(), nullptr);
    EXPECT_EQ(owner.tail(), nullptr);
}

TEST(ListenerLinkTest, AnOwnerThatDiesFirstLeavesItsLinksAliveAndFree) {
    std::vector<int> log;
    RecordingLink survivor(nullptr, 1, &log);
    {
        ListenerOwner owner;
        owner.add(&survivor);
        EXPECT_EQ(survivor.owner(), &owner);
    }
    EXPECT_EQ(survivor.owner(), nullptr);
    EXPECT_EQ(survivor.next(), nullptr);
}

TEST(ListenerLinkTest, ALinkThatDiesLeavesItsOwnersList) {
    std::vector<int> log;
    ListenerOwner owner;
    RecordingLink kept(&owner, 1, &log);
    {
        RecordingLink shortLived(&owner, 2, &log);
        EXPECT_EQ(owner.head(), &shortLived);
    }
    EXPECT_EQ(owner.head(), &kept);
    EXPECT_EQ(kept.prev(), nullptr);
}

}  // namespace
