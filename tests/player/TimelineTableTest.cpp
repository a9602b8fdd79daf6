// The player's table of timelines: holes while walks run, compaction after
// the last one, and walks that finish in any order.
#include "player/TimelineTable.h"

#include <vector>

#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using TimelineTableTest = PlayerTest;

// A table of `count` fresh timelines (the player's own table holds its
// root's).
struct TimelineTableScene {
    TimelineTable table;
    ScriptPlayer* timelines[10] = {};

    TimelineTableScene(CorePlayer& player, int count) : table(player.gc()) {
        for (int i = 0; i < count; i++) {
            timelines[i] = ScriptPlayer::create(&player);
            table.add(timelines[i]);
        }
    }
};

TEST_F(TimelineTableTest, RemovingTheEntryAWalkStandsBeforeSkipsIt) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        TimelineTableScene scene(player, 5);
        TimelineTableIterator walk;
        walk.start(scene.table);
        EXPECT_EQ(walk.next(), scene.timelines[4]);
        scene.table.remove(scene.timelines[3]);  // the next one due
        EXPECT_EQ(walk.next(), scene.timelines[2]);
        scene.table.remove(scene.timelines[1]);
        scene.table.remove(scene.timelines[0]);  // index 0 stays
        EXPECT_EQ(walk.next(), scene.timelines[0]);
        EXPECT_EQ(walk.next(), nullptr);
        EXPECT_EQ(scene.table.length(), 5u) << "no compaction while walking";
        walk.finish();
        EXPECT_EQ(scene.table.length(), 3u);
        EXPECT_EQ(scene.timelines[4]->timelineIndex(), 2);
        EXPECT_EQ(scene.table.liveCount(), 3u);
    }));
}

TEST_F(TimelineTableTest, NestedWalksFinishInAnyOrderAndTheLastOneCompacts) {
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        for (const auto& order : orders) {
            TimelineTableScene scene(player, 4);
            TimelineTableIterator walks[3];
            for (TimelineTableIterator& walk : walks)
                walk.start(scene.table);
            scene.table.remove(scene.timelines[2]);
            scene.table.remove(scene.timelines[3]);
            walks[order[0]].finish();
            walks[order[1]].finish();
            EXPECT_EQ(scene.table.length(), 4u);
            walks[order[2]].finish();
            EXPECT_EQ(scene.table.length(), 2u);
            walks[order[2]].finish();  // a walk not registered is ignored
        }
        TimelineTableScene few(player, 10);
        TimelineTableIterator walk;
        walk.start(few.table);
        few.table.remove(few.timelines[9]);
        few.table.remove(few.timelines[8]);
        walk.finish();
        EXPECT_EQ(few.table.length(), 10u) << "20% holes are kept";
    }));
}

TEST_F(TimelineTableTest, TheRootContentIsTheFirstAndAForgottenTimelineLeaves) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        TimelineTable& table = player.timelineTable();
        ASSERT_GE(table.length(), 1u);
        EXPECT_EQ(table.at(0), player.rootPlayer());
        ScriptPlayer* timeline = ScriptPlayer::create(&player);
        table.add(timeline);
        const uint32_t live = table.liveCount();
        player.forgetTimeline(timeline);
        EXPECT_EQ(table.liveCount(), live - 1);
        EXPECT_EQ(timeline->timelineIndex(), 0);
    }));
}

}  // namespace
}  // namespace player_testing
