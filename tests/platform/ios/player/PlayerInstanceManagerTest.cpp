// The player's platform events through the process's instance manager: off
// the screen throttles unless sound plays, the background and a forced
// pause pause at once and hold the pause until both are over, and each
// notice acts once.
#include <gtest/gtest.h>

#include "platform/ios/player/CTPlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using PlayerInstanceManagerTest = player_testing::PlayerTest;

TEST_F(PlayerInstanceManagerTest, OffTheScreenThrottlesUnlessSoundPlays) {
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        player.notifyPlatformEvent(CorePlayer::kEventOffscreen);
        EXPECT_EQ(player.platformState(), uint32_t(CorePlayer::kStateOffscreen));
        EXPECT_TRUE(player.isInvisibleThrottled());
        EXPECT_FALSE(player.isPaused()) << "off the screen alone does not pause";
        player.notifyPlatformEvent(CorePlayer::kEventOnscreen);
        EXPECT_EQ(player.platformState(), 0u);
        EXPECT_FALSE(player.isInvisibleThrottled());
        player.notifyPlatformEvent(CorePlayer::kEventOnscreen);
        EXPECT_EQ(player.platformState(), 0u) << "on the screen twice changes nothing";

        player.soundState().noteActivity(true);
        player.notifyPlatformEvent(CorePlayer::kEventOffscreen);
        EXPECT_FALSE(player.isInvisibleThrottled()) << "a playing sound keeps the frame rate";
        player.notifyPlatformEvent(CorePlayer::kEventHidden);
        player.notifyPlatformEvent(CorePlayer::kEventOnscreen);
        player.notifyPlatformEvent(CorePlayer::kEventOffscreen);
        EXPECT_TRUE(player.isInvisibleThrottled()) << "a hidden player is throttled all the same";
        player.notifyPlatformEvent(CorePlayer::kEventOnscreen);
        player.soundState().noteActivity(false);
    }));
}

TEST_F(PlayerInstanceManagerTest, TheBackgroundAndAForcedPauseHoldThePauseUntilBothEnd) {
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        struct Step {
            CorePlayer::PlatformEvent event;
            bool paused;
        };
        const Step steps[] = {
            {CorePlayer::kEventBackground, true},   {CorePlayer::kEventForeground, false},
            {CorePlayer::kEventForcedPause, true},  {CorePlayer::kEventBackground, true},
            {CorePlayer::kEventForcedResume, true},  // still in the background
            {CorePlayer::kEventForeground, false},  {CorePlayer::kEventPause, true},
            {CorePlayer::kEventResume, false},      {CorePlayer::kEventResume, false},
        };
        for (const Step& step : steps) {
            player.notifyPlatformEvent(step.event);
            EXPECT_EQ(player.isPaused(), step.paused) << "after event " << step.event;
        }
        EXPECT_EQ(player.platformState(), 0u);
    }));
}

TEST_F(PlayerInstanceManagerTest, AStoppedPlayerHearsNoMore) {
    ASSERT_TRUE(withPlayer([](CTPlayer& player, TXgc::GC&) {
        player.stop();
        player.notifyPlatformEvent(CorePlayer::kEventBackground);
        EXPECT_EQ(player.platformState(), 0u);
    }));
}

}  // namespace
