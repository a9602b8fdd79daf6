// CTPlayer: the player of this platform, derived from the player core. It
// answers the core's platform questions. This one is headless: it paces no
// frames of its own (the platform's timer answers that it runs), and it
// opens no URLs and shows no alerts: it writes them to the system log
// instead; its trace output is kept in memory (traceLog). Its frame timer is
// a display link of the main run loop. The stage view, the GL context and
// input come with the platform shell.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "player/CorePlayer.h"

namespace ioskit {
class DisplayLink;
}

class CTPlayer : public CorePlayer {
public:
    CTPlayer(CTGlobals* globals, TXgc::GC* gc);
    ~CTPlayer() override;

    void openURL(const char* url, const char* windowName) override;
    void showAlert(const char* title, const char* message) override;
    CorePlayer* getPlatformPlayer() override { return this; }
    // The platform paces the frames itself: a display link of the main run
    // loop makes a frame step on every refresh.
    bool startPlatformTimer(int32_t value, int32_t limit) override;
    void stopPlatformTimer() override;
    // The platform's stop: marks the player as torn down, so that nothing
    // new is made meanwhile, stops its sounds, then the core's stop.
    void stop() override;
    // Trace lines are kept in traceLog, in order.
    void traceLine(const char* utf8, int32_t flag) override;
    const char* platformLanguage() override { return "en"; }
    // The phone shows no script errors.
    void showScriptError(const char*) override {}
    CharsetTable* charsetTable() override;
    // The statistics line both at the end of a run (1) and every ten
    // seconds of it (2).
    void writeTelemetryLine(int32_t kind) override;
    // Touch points and gestures both.
    uint32_t supportedInputModes() override { return 3; }
    // The gestures the phone's recognizers deliver.
    void listSupportedGestures(std::vector<std::string>& names) override;
    void serviceSounds() override;

    // The player's trace output: every line written so far.
    std::vector<std::string> traceLog;

private:
    // Stops the player's channels and drops its pending completions.
    void releaseSounds();

    std::unique_ptr<ioskit::DisplayLink> m_displayLink;
};
