// The frame step on the virtual clock: the test plays the platform's frame
// timer, moving the clock one 60 Hz refresh and calling doPlay(1) per tick.
#include <cmath>
#include <cstdint>
#include <string>

#include "content/ScriptPlayer.h"
#include "memory/HeapAbort.h"
#include "player/PlayerScriptHooks.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

constexpr uint64_t kRefreshMicroseconds = 16667;
constexpr double kShortestPeriod = 16.666666666666668;

// A platform player whose frames take time: every frame's tags move the
// clock on by `frameCostMs`.
class FrameStepTestPlayer : public CTPlayer {
public:
    FrameStepTestPlayer(CTGlobals* globals, TXgc::GC* gc, ioskit::VirtualClock& clock)
        : CTPlayer(globals, gc), m_clock(clock) {}
    void afterEnterFrame() override { m_clock.advanceMilliseconds(frameCostMs); }

    uint64_t frameCostMs = 0;

private:
    ioskit::VirtualClock& m_clock;
};

// Hooks whose "enterFrame" ends the step with an abort.
class AbortingFrameHooks : public PlayerScriptHooks {
public:
    void dispatchEnterFrame(DisplayList*) override {
        calls++;
        throw TXgc::HeapAbort();
    }
    void executeQueuedActions() override {}
    void reportFrameStepException(Nerith::Exception*) override {}
    void dispatchSoundComplete(TXgc::RCObject*) override {}

    int calls = 0;
};

// Hooks that note the script work each frame asks for, in order.
class OrderNotingFrameHooks : public PlayerScriptHooks {
public:
    void dispatchEnterFrame(DisplayList*) override { order += "E"; }
    void executeQueuedActions() override { order += "Q"; }
    void reportFrameStepException(Nerith::Exception*) override {}
    void dispatchSoundComplete(TXgc::RCObject*) override {}

    std::string order;
};

class FrameStepTest : public player_testing::PlayerOnClockTest {
protected:
    // body(player) with a player whose root plays at `fps` from now.
    template <class Body>
    void withPlayingRoot(double fps, Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            auto* player = new FrameStepTestPlayer(&globals, &gc, clock);
            player->rootPlayer()->setFrameRate(fps);
            player->rootPlayer()->becomePlayable();
            body(*player);
            player->closeGuarded();
        });
        ASSERT_TRUE(completed);
    }

    // `count` refreshes of the platform timer.
    void tick(CorePlayer& player, int count) {
        for (int i = 0; i < count; i++) {
            clock.advanceMicroseconds(kRefreshMicroseconds);
            player.doPlay(1);
        }
    }
};

TEST_F(FrameStepTest, SixtyRefreshesAdvanceATwentyFourFpsRootTwentyFourTimes) {
    withPlayingRoot(24, [&](FrameStepTestPlayer& player) {
        tick(player, 60);
        EXPECT_EQ(player.framesAdvanced(), 24);
        EXPECT_EQ(player.framesSkipped(), 0);
    });
}

TEST_F(FrameStepTest, AFramePeriodBelowOneRefreshCountsAsOneRefresh) {
    withPlayingRoot(120, [&](FrameStepTestPlayer& player) {
        EXPECT_DOUBLE_EQ(player.nextFrameDueMs() - player.frameClockMs(), 0);
        EXPECT_DOUBLE_EQ(player.frameClockMs(), kShortestPeriod);
        tick(player, 60);
        EXPECT_EQ(player.framesAdvanced(), 60);
    });
}

TEST_F(FrameStepTest, AStallAdvancesOneFrameAndRephasesTheClock) {
    withPlayingRoot(24, [&](FrameStepTestPlayer& player) {
        tick(player, 6);
        const int32_t before = player.framesAdvanced();
        clock.advanceMilliseconds(1000);
        player.doPlay(1);
        EXPECT_EQ(player.framesAdvanced(), before + 1);
        // The clock continues from the tick, not a second behind it.
        const double lead = player.frameClockMs() - player.tickTimeMs();
        EXPECT_GT(lead, 0);
        EXPECT_LE(lead, 1000.0 / 24);
        tick(player, 60);
        EXPECT_EQ(player.framesAdvanced(), before + 1 + 24);
    });
}

TEST_F(FrameStepTest, TheStepsDepthIsLoweredWhenAnAbortEndsIt) {
    withPlayingRoot(60, [&](FrameStepTestPlayer& player) {
        AbortingFrameHooks hooks;
        player.setScriptHooks(&hooks);
        // Inside the test's own entry the abort passes the step's guard on
        // to the outer one.
        for (int i = 0; i < 2; i++) {
            clock.advanceMicroseconds(kRefreshMicroseconds);
            EXPECT_THROW(player.doPlay(1), TXgc::HeapAbort);
            EXPECT_EQ(player.doPlayDepth(), 0);
        }
        EXPECT_EQ(hooks.calls, 2);
        player.setScriptHooks(nullptr);
    });
}

TEST_F(FrameStepTest, EachFrameSendsEnterFrameThenRunsTheQueuedScriptWork) {
    withPlayingRoot(30, [&](FrameStepTestPlayer& player) {
        OrderNotingFrameHooks hooks;
        player.setScriptHooks(&hooks);
        tick(player, 6);
        player.setScriptHooks(nullptr);
        EXPECT_EQ(hooks.order, "EQEQEQ");
    });
}

TEST_F(FrameStepTest, FramesKeepComingWhenThePlayersClockWraps) {
    withPlayingRoot(30, [&](FrameStepTestPlayer& player) {
        // Two stalls bring the clock to just before 2^31 ms, where getTimeMs
        // wraps to 0.
        const uint64_t toWrapMs = (uint64_t(1) << 31) - 100;
        clock.advanceMilliseconds(toWrapMs / 2);
        player.doPlay(1);
        clock.advanceMilliseconds(toWrapMs - toWrapMs / 2);
        player.doPlay(1);
        EXPECT_GT(player.tickTimeMs(), int32_t(toWrapMs) - 20);
        const int32_t before = player.framesAdvanced();
        tick(player, 60);
        EXPECT_LT(player.tickTimeMs(), 1000);
        EXPECT_EQ(player.framesAdvanced() - before, 30);
    });
}

struct QualityCase {
    int32_t startQuality;
    uint64_t frameCostMs;  // above the 24 fps period: every frame is late
    int32_t expected;
};

TEST_F(FrameStepTest, AutomaticQualityFallsToLowAndRisesOnlyToMedium) {
    const QualityCase cases[] = {
        {2, 50, 0},  // HIGH, late frames: LOW
        {2, 0, 2},   // HIGH, early frames: stays
        {0, 0, 1},   // LOW, early frames: MEDIUM, never HIGH
        {1, 0, 1},   // MEDIUM, early frames: MEDIUM
        {0, 50, 0},  // LOW, late frames: stays
    };
    for (const QualityCase& c : cases) {
        withPlayingRoot(24, [&](FrameStepTestPlayer& player) {
            player.setQualityLevel(c.startQuality);
            player.setAutoQuality(true);
            player.frameCostMs = c.frameCostMs;
            tick(player, 150);
            EXPECT_EQ(player.quality(), c.expected)
                << "from " << c.startQuality << ", cost " << c.frameCostMs;
        });
    }
}

TEST_F(FrameStepTest, NoQualityChangeWithinElevenFramesOfStart) {
    withPlayingRoot(60, [&](FrameStepTestPlayer& player) {
        player.setQualityLevel(2);
        player.setAutoQuality(true);
        player.frameCostMs = 50;
        tick(player, 1);
        // The counter starts at 1000, so the first five samples may change.
        EXPECT_EQ(player.quality(), 2);
        tick(player, 4);
        EXPECT_EQ(player.quality(), 0);
        player.setQualityLevel(2);
        tick(player, 10);
        EXPECT_EQ(player.quality(), 2);
        tick(player, 1);
        EXPECT_EQ(player.quality(), 0);
    });
}

TEST_F(FrameStepTest, WithoutAdaptiveRenderingEveryStepRenders) {
    withPlayingRoot(60, [&](FrameStepTestPlayer& player) {
        tick(player, 30);
        EXPECT_EQ(player.renderIntervalMs(), 0);
        EXPECT_EQ(player.renderCount(), 30);
    });
}

TEST_F(FrameStepTest, NoFrameRunsBeforeTheContentIsReadyOrWhilePaused) {
    const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
        auto* player = new FrameStepTestPlayer(&globals, &gc, clock);
        player->rootPlayer()->setFrameRate(60);
        tick(*player, 10);
        EXPECT_EQ(player->framesAdvanced(), 0);
        EXPECT_FALSE(player->isStarted());
        player->rootPlayer()->becomePlayable();
        player->pause();
        tick(*player, 10);
        EXPECT_EQ(player->framesAdvanced(), 0);
        player->resume();
        tick(*player, 10);
        EXPECT_EQ(player->framesAdvanced(), 10);
        player->closeGuarded();
    });
    ASSERT_TRUE(completed);
}

}  // namespace
