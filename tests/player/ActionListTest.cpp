// The player's action queues: what is queued, moved, put first and
// cancelled, and emptying them.
#include "player/ActionList.h"

#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using ActionListTest = PlayerTest;

const uint8_t kQueuedCode[] = {0x07, 0x00};  // Stop, End

ScriptPlayer* queueTestContent(CorePlayer& player, int version) {
    ScriptPlayer* content = ScriptPlayer::create(&player);
    content->setSwfVersion(version);
    return content;
}

TEST_F(ActionListTest, HandlerCallsOfOldContentAreDroppedAndTargetsLendTheirContent) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* old = queueTestContent(player, 5);
        ScriptPlayer* fresh = queueTestContent(player, 6);
        ActionList* queue = player.actionQueue(0);
        queue->queueActions(&player, kQueuedCode, 0, old, 3, nullptr, nullptr, 2, nullptr);
        EXPECT_TRUE(queue->isEmpty()) << "a handler call for SWF 5";
        queue->queueActions(&player, kQueuedCode, 0, nullptr, -1, nullptr, nullptr, 2, nullptr);
        EXPECT_TRUE(queue->isEmpty()) << "neither content nor target";
        queue->queueActions(&player, kQueuedCode, 0, old, -1, nullptr, nullptr, 2, nullptr);
        queue->queueActions(&player, kQueuedCode, 1, fresh, 3, nullptr, nullptr, 2, nullptr);
        ASSERT_EQ(queue->count(), 2u);
        EXPECT_EQ(queue->head()->content.get(), old);
        EXPECT_EQ(queue->head()->lengthLimit, 2);
        EXPECT_EQ(queue->head()->next->lengthLimit, ActionRecord::kNoLengthLimit);
        queue->setDisabled(true);
        queue->queueActions(&player, kQueuedCode, 0, old, -1, nullptr, nullptr, 2, nullptr);
        EXPECT_EQ(queue->count(), 2u);
    }));
}

TEST_F(ActionListTest, MovingPrependingCancellingAndEmptying) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* a = queueTestContent(player, 9);
        ScriptPlayer* b = queueTestContent(player, 9);
        ActionList* queue = player.actionQueue(1);
        ActionList* other = player.actionQueue(2);
        for (ScriptPlayer* target : {a, b, a, b})
            queue->queueActions(&player, kQueuedCode, 0, target, -1, nullptr, nullptr, 2, nullptr);
        queue->moveActionsOf(a, other, true);  // the head stays
        EXPECT_EQ(queue->count(), 3u);
        EXPECT_EQ(other->count(), 1u);
        queue->prependQueue(other);
        EXPECT_TRUE(other->isEmpty());
        ASSERT_EQ(queue->count(), 4u);
        EXPECT_EQ(queue->head()->target.get(), a);
        player.forgetTimeline(b);
        uint32_t cancelled = 0;
        for (ActionRecord* record = queue->head(); record != nullptr; record = record->next)
            cancelled += record->isCancelled();
        EXPECT_EQ(cancelled, 2u);
        player.processActionQueues(0);
        EXPECT_TRUE(queue->isEmpty());
    }));
}

}  // namespace
}  // namespace player_testing
