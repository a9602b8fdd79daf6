// CTPlayer: the player of this platform, derived from the player core. It
// answers the core's platform questions. This one is headless: it paces no
// frames of its own (the platform's timer answers that it runs), and it
// opens no URLs and shows no alerts: it writes them to the system log
// instead. The stage view, the GL context, the timer glue and input come
// with the platform shell.
#pragma once

#include "player/CorePlayer.h"

class CTPlayer : public CorePlayer {
public:
    CTPlayer(CTGlobals* globals, TXgc::GC* gc) : CorePlayer(globals, gc) {}

    void openURL(const char* url, const char* windowName) override;
    void showAlert(const char* title, const char* message) override;
    CorePlayer* getPlatformPlayer() override { return this; }
    // The platform paces the frames itself.
    bool startPlatformTimer(int32_t, int32_t) override { return true; }
    void stopPlatformTimer() override {}
    // The platform's stop: marks the player as torn down, so that nothing
    // new is made meanwhile, stops its sounds, then the core's stop.
    void stop() override;

private:
    // Stops the player's channels and drops its pending completions.
    void releaseSounds();
};
