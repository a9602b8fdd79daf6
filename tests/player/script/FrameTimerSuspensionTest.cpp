// The frame timer's nested suspension with a script core: the outermost
// suspension stops a running timer, the matching resume starts it again.
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "tests/player/script/PlayerScriptTestSupport.h"

namespace player_script_testing {
namespace {

using FrameTimerSuspensionTest = PlayerScriptTest;

TEST_F(FrameTimerSuspensionTest, OnlyTheOutermostPairStopsAndRestartsTheTimer) {
    withCore(Debugger::kNone, [](CTPlayer& player, PlayerAvmCore&) {
        player.rootPlayer()->setFrameRate(24);
        player.setContentReady(true);
        ASSERT_TRUE(player.restartFrameTimer());
        const int32_t contentValue = player.frameTimerValue();
        player.suspendFrameTimer();
        player.suspendFrameTimer();
        EXPECT_FALSE(player.isFrameTimerRunning());
        player.resumeFrameTimer();
        EXPECT_FALSE(player.isFrameTimerRunning()) << "one suspension is left";
        player.resumeFrameTimer();
        EXPECT_TRUE(player.isFrameTimerRunning());
        EXPECT_EQ(player.frameTimerValue(), contentValue);

        // A throttled player comes back at the throttled rate; a paused one
        // stays stopped.
        player.throttle();
        player.suspendFrameTimer();
        player.resumeFrameTimer();
        EXPECT_EQ(player.frameTimerValue(), CorePlayer::kThrottledTimerValue);
        player.pause();
        player.suspendFrameTimer();
        player.resumeFrameTimer();
        EXPECT_FALSE(player.isFrameTimerRunning());
    });
}

}  // namespace
}  // namespace player_script_testing
