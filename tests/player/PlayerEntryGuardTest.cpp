// The entry guard, mustClose and closeGuarded: entries run inside the
// player's collector, aborts end at the entry, a player that must close is
// closed by the next entry, and while the heap aborts only threads already
// inside it enter.
#include <thread>
#include <vector>

#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "player/PlayerEntryGuard.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/player/util/AsyncMessageTestSupport.h"

namespace player_testing {
namespace {

using PlayerEntryGuardTest = PlayerTest;

// A headless player that counts its deletions.
class CountedPlayer : public CTPlayer {
public:
    CountedPlayer(CTGlobals* globals, TXgc::GC* gc, int* deleted)
        : CTPlayer(globals, gc), m_deleted(deleted) {}
    ~CountedPlayer() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TXgc::GC* currentCollector() {
    return TXgc::GCHeap::instance()->currentFrame()->currentGC();
}

TEST_F(PlayerEntryGuardTest, WorkRunsInsideThePlayersCollectorAndEntriesNest) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        bool ranInside = false;
        PlayerEntryGuard guard(&player);
        EXPECT_TRUE(guard.isOpen());
        EXPECT_TRUE(guard.run([&] {
            EXPECT_EQ(currentCollector(), &gc);
            PlayerEntryGuard nested(&player);
            EXPECT_TRUE(nested.run([&] { ranInside = true; }));
        }));
        EXPECT_TRUE(ranInside);
    }));
    std::thread([&] {
        bool ran = false;
        EXPECT_TRUE(PlayerEntryGuard(nullptr).run([&] {
            ran = true;
            EXPECT_NE(TXgc::GCHeap::instance()->currentFrame(), nullptr);
        }));
        EXPECT_TRUE(ran);
        EXPECT_EQ(TXgc::GCHeap::instance()->currentFrame(), nullptr) << "the frame is popped";
    }).join();
}

TEST_F(PlayerEntryGuardTest, AnAbortEndsAtTheEntryAndTheCallerCarriesOn) {
    int deleted = 0;
    CountedPlayer* player = nullptr;
    std::thread([&] {
        EXPECT_TRUE(TXgc::runInHeapEntryFrame([&] {
            TXgc::GC* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
            {
                TXgc::GCEntryGuard collector(gc);
                player = new CountedPlayer(&globals, gc, &deleted);
            }
            // The inner entry takes the abort; the outer frame keeps the heap
            // for what follows.
            TXgc::HeapEntryFrame* outer = TXgc::GCHeap::instance()->currentFrame();
            outer->setSuspended(true);
            bool finished = false;
            {
                PlayerEntryGuard guard(player);
                EXPECT_FALSE(guard.run([&] {
                    TXgc::GCHeap::instance()->abortOutOfMemory();
                    finished = true;
                }));
            }
            outer->setSuspended(false);
            EXPECT_FALSE(finished);
            EXPECT_EQ(TXgc::GCHeap::instance()->status(), TXgc::memoryStatusAbort);

            // This thread is inside the heap: its entries still run.
            EXPECT_FALSE(player->mustClose());
            bool ranInside = false;
            EXPECT_TRUE(PlayerEntryGuard(player).run([&] { ranInside = true; }));
            EXPECT_TRUE(ranInside);

            std::thread([&] {
                // A fresh entry without a player is refused ...
                PlayerEntryGuard refused(nullptr);
                EXPECT_FALSE(refused.isOpen());
                bool ranOutside = false;
                EXPECT_FALSE(refused.run([&] { ranOutside = true; }));
                EXPECT_FALSE(ranOutside);
                // ... and one of the player closes it instead of running.
                EXPECT_TRUE(player->mustClose());
                EXPECT_FALSE(PlayerEntryGuard(player).run([&] { ranOutside = true; }));
                EXPECT_FALSE(ranOutside);
                EXPECT_EQ(deleted, 1) << "closeGuarded deletes the player while the heap aborts";
            }).join();
            // The heap goes when this frame is left; its collector first.
            delete gc;
        }));
    }).join();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(TXgc::GCHeap::instance(), nullptr) << "the last frame took the aborted heap down";
}

TEST_F(PlayerEntryGuardTest, AClosedRequestClosesThePlayerAtTheNextEntry) {
    int deleted = 0;
    ASSERT_TRUE(TXgc::testing::runWithGC([&](TXgc::GC& gc) {
        CountedPlayer* player = new CountedPlayer(&globals, &gc, &deleted);
        EXPECT_FALSE(player->mustClose());
        player->requestClose();
        EXPECT_TRUE(player->mustClose());
        bool ran = false;
        PlayerEntryGuard guard(player);
        EXPECT_FALSE(guard.isOpen());
        EXPECT_FALSE(guard.run([&] { ran = true; }));
        EXPECT_FALSE(ran);
        EXPECT_EQ(deleted, 1);
    }));
}

// A message that records the collector its delivery runs in.
class CollectorRecordingMessage : public NetworkASyncMessageImpl {
public:
    explicit CollectorRecordingMessage(std::vector<TXgc::GC*>* seen) : m_seen(seen) {}
    void deliver(NetworkASync*) override { m_seen->push_back(currentCollector()); }

private:
    std::vector<TXgc::GC*>* m_seen;
};

TEST_F(PlayerEntryGuardTest, EveryDrainedMessageIsDeliveredInItsOwnEntry) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        auto* endpoint = new async_testing::TestEndpoint(player.messageQueue());
        std::vector<TXgc::GC*> seen;
        endpoint->postMessage(new CollectorRecordingMessage(&seen));
        endpoint->postMessage(new CollectorRecordingMessage(&seen));
        player.messageQueue().processASyncMessages(1000);
        EXPECT_EQ(seen, (std::vector<TXgc::GC*>{&gc, &gc}));
        endpoint->close();
    }));
}

}  // namespace
}  // namespace player_testing
