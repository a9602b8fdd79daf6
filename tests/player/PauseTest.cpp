// Pausing and resuming with their log lines, the throttled rate, the cap
// while media are hidden, and the script time-out's rules.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "settings/PlayerLog.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

class PauseTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        char pattern[] = "/tmp/pauselogXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setPlayerLogFolder(m_folder.c_str());
        m_previousMask = playerLogMask();
        setPlayerLogMask(1u << kLifeEventsLog);
    }
    void TearDown() override {
        setPlayerLogMask(m_previousMask);
        setPlayerLogFolder(nullptr);
        std::remove((m_folder + "/lifeevents.txt").c_str());
        rmdir(m_folder.c_str());
        PlayerTest::TearDown();
    }
    std::vector<std::string> lifeLines() const {
        std::ifstream file(m_folder + "/lifeevents.txt", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string m_folder;
    uint32_t m_previousMask = 0;
};

TEST_F(PauseTest, EachPauseLogsAndResumeLogsOnce) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        player.pause();
        player.pause();
        EXPECT_TRUE(player.isPaused());
        player.resume();
        player.resume();
        EXPECT_FALSE(player.isPaused());
        const std::vector<std::string> expected = {"Player paused [Unknown]\r", "Player paused [Unknown]\r",
                                                   "Player resumed [Unknown]\r"};
        EXPECT_EQ(lifeLines(), expected);
    }));
}

TEST_F(PauseTest, HiddenMediaCapFastMoviesAtTwentyFramesASecond) {
    const struct {
        double frameRate;
        int32_t cap;
    } cases[] = {{24, 20}, {15, 0}, {21, 20}, {20.5, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            player.rootPlayer()->setFrameRate(c.frameRate);
            player.setMediaHidden(true);
            player.setMediaHidden(true);
            EXPECT_EQ(player.frameRateCap(), c.cap) << c.frameRate;
            player.setMediaHidden(false);
            EXPECT_EQ(player.frameRateCap(), c.cap) << "one medium is still hidden";
            player.setMediaHidden(false);
            player.setMediaHidden(false);
            EXPECT_EQ(player.frameRateCap(), 0);
        }));
    }
}

TEST_F(PauseTest, AnInactivePlayerThrottlesOnlyWhenAllowed) {
    for (const bool allowed : {false, true}) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            player.setThrottleFlag(CorePlayer::kThrottleWhileInactive, allowed);
            player.notifyPlatformEvent(CorePlayer::kEventHidden);
            EXPECT_TRUE(player.isHidden());
            EXPECT_EQ(player.isThrottled(), allowed);
            if (allowed) {
                EXPECT_EQ(player.frameTimerValue(), CorePlayer::kThrottledTimerValue);
                player.unthrottle();
                EXPECT_FALSE(player.isThrottled());
            }
        }));
    }
}

TEST_F(PauseTest, ASoundLiftsTheThrottleAndOnlyAnInactivePlayerThrottlesAgain) {
    const struct {
        bool inactive;
        bool allowed;
        bool throttledAfter;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            player.setThrottleFlag(CorePlayer::kThrottleWhileInactive, c.allowed);
            if (c.inactive)
                player.notifyPlatformEvent(CorePlayer::kEventHidden);
            player.setSoundActive(true);
            player.setSoundActive(true);
            player.idle(0);
            EXPECT_FALSE(player.isThrottled());
            player.setSoundActive(false);
            player.idle(0);
            EXPECT_FALSE(player.isThrottled()) << "one sound still plays";
            player.setSoundActive(false);
            player.setSoundActive(false);
            EXPECT_EQ(player.soundState().activeCount(), 0);
            EXPECT_FALSE(player.isThrottled()) << "the change waits for the idle pass";
            player.idle(0);
            EXPECT_EQ(player.isThrottled(), c.throttledAfter) << c.inactive << c.allowed;
        }));
    }
}

TEST_F(PauseTest, TheLowRateWaitsForQuietMediaAndEndsWithHiddenMedia) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        player.rootPlayer()->setFrameRate(24);
        player.setContentReady(true);
        ASSERT_TRUE(player.restartFrameTimer());
        const int32_t contentValue = player.frameTimerValue();
        player.setLowRateMode(true);
        EXPECT_TRUE(player.isLowRateMode());
        EXPECT_EQ(player.frameTimerValue(), CorePlayer::kThrottledTimerValue);
        player.setLowRateMode(false);
        EXPECT_FALSE(player.isLowRateMode());
        EXPECT_EQ(player.frameTimerValue(), contentValue);

        player.setSoundActive(true);
        player.setLowRateMode(true);
        EXPECT_FALSE(player.isLowRateMode()) << "a sound plays";
        player.setSoundActive(false);
        player.setLowRateMode(true);
        EXPECT_TRUE(player.isLowRateMode());
        player.setMediaHidden(true);
        EXPECT_FALSE(player.isLowRateMode()) << "hidden media end it";
        player.setLowRateMode(true);
        EXPECT_FALSE(player.isLowRateMode());
    }));
}

TEST_F(PauseTest, WithoutAScriptCoreTheSuspensionOnlyCounts) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        player.setContentReady(true);
        ASSERT_TRUE(player.restartFrameTimer());
        player.suspendFrameTimer();
        EXPECT_EQ(player.frameTimerSuspendDepth(), 1);
        EXPECT_TRUE(player.isFrameTimerRunning());
        player.resumeFrameTimer();
        player.resumeFrameTimer();
        EXPECT_EQ(player.frameTimerSuspendDepth(), 0) << "an unmatched resume does not go below 0";
    }));
}

TEST_F(PauseTest, ResumeWithoutDataResumesThePlayerItself) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        struct Listener : CorePlayer::EventListener {
            void onBackground(CorePlayer*) override {}
            void onForeground(CorePlayer*) override {}
            void onOffscreen(CorePlayer*) override {}
            void onOnscreen(CorePlayer*) override {}
            void onForcedPause(CorePlayer*) override {}
            void onForcedResume(CorePlayer*) override {}
            void onPause(CorePlayer*) override {}
            void onResume(CorePlayer*) override { resumes++; }
            int resumes = 0;
        } listener;
        player.addEventListener(&listener);
        player.notifyPlatformEvent(CorePlayer::kEventResume);
        EXPECT_EQ(listener.resumes, 0);
        EXPECT_TRUE(lifeLines().empty()) << "not paused: nothing to resume";
        player.pause();
        player.notifyPlatformEvent(CorePlayer::kEventResume);
        EXPECT_FALSE(player.isPaused());
        EXPECT_EQ(listener.resumes, 0);
        const std::vector<std::string> expected = {"Player paused [Unknown]\r",
                                                   "Player kEventPlayerResume event [Unknown] non selective \r",
                                                   "Player resumed [Unknown]\r"};
        EXPECT_EQ(lifeLines(), expected);
        const int32_t data[] = {1};
        player.notifyPlatformEvent(CorePlayer::kEventResume, data);
        EXPECT_EQ(listener.resumes, 1) << "with data the listeners hear it";
        player.removeEventListener(&listener);
    }));
}

TEST_F(PauseTest, ScriptTimeoutsAreCappedAndTheAdministratorWins) {
    const struct {
        int32_t stuck;
        int32_t fromContent;
        int32_t timeout;
        int32_t unbounded;
    } cases[] = {
        {0, 0, 15000, 15000},
        {0, 120000, 60000, 120000},
        {0, 20000, 20000, 20000},
        {5, 120000, 5, 5},
        {5, 0, 5, 5},
    };
    for (const auto& c : cases) {
        globals.admin.scriptStuckTimeout = c.stuck;
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            player.setContentScriptTimeoutMs(c.fromContent);
            EXPECT_EQ(player.getScriptTimeout(), c.fromContent > 0 ? c.timeout : (c.stuck >= 1 ? c.stuck : 15000));
            player.setScriptTimeout(c.fromContent);
            EXPECT_EQ(player.getScriptTimeout(), c.timeout) << c.fromContent;
            player.setScriptTimeoutUnbounded(c.fromContent);
            EXPECT_EQ(player.getScriptTimeout(), c.unbounded) << c.fromContent;
        }));
    }
    globals.admin.scriptStuckTimeout = 0;
}

}  // namespace
}  // namespace player_testing
