// PlayerInstanceManager: the platform globals' listener through which a
// player reacts to being sent to the background and back, taken off the
// screen and back, and paused and resumed by force or by the platform. One
// per process, registered with every player from its construction to its
// stop. A player off the screen is throttled to 4 frames a second unless it
// plays sound; one in the background or paused by force pauses at once,
// one off the screen only when it plays nothing. Each change is a line of
// the life-events log with the root movie's file name.
#pragma once

#include "player/CorePlayer.h"

class PlayerInstanceManager final : public CorePlayer::EventListener {
public:
    // The throttled frame rate of a player off the screen.
    static constexpr double kThrottledFrameRate = 4;

    void onBackground(CorePlayer* player) override;
    void onForeground(CorePlayer* player) override;
    void onOffscreen(CorePlayer* player) override;
    void onOnscreen(CorePlayer* player) override;
    void onForcedPause(CorePlayer* player) override;
    void onForcedResume(CorePlayer* player) override;
    void onPause(CorePlayer* player) override;
    void onResume(CorePlayer* player) override;

private:
    static void pauseWhenIdle(CorePlayer* player);
    static void resumeWhenAllowed(CorePlayer* player);
    static void dispatchThrottle(CorePlayer* player, const char* state, double frameRate);
};
