// The window's input wired to the player, as the phone's application has
// it: the window's SDL events go through the input translation (SdlInput)
// to the player's input handler, whose touches land on the stage view and
// whose focus, minimise and close changes drive the application's
// lifecycle. Closing the window is termination: the lifecycle's exit ends
// the run instead of the process, and the run ends after it also when the
// player refused the termination's entry.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ios/player/CTAppLifecycle.h"
#include "platform/ios/player/CTInputHandler.h"
#include "platform/ioskit/SdlInput.h"

class CTPlayer;
class CTStageView;

namespace ioskit {
class Window;
}

class RunnerWindowInput {
public:
    // `windowScale`: window pixels per view point. `endRun` is called once
    // the window has closed and the lifecycle has terminated.
    RunnerWindowInput(ioskit::Window& window, CTPlayer* player, CTStageView* stageView, float windowScale,
                      std::function<void()> endRun);
    ~RunnerWindowInput();
    RunnerWindowInput(const RunnerWindowInput&) = delete;
    RunnerWindowInput& operator=(const RunnerWindowInput&) = delete;

    CTAppLifecycle& lifecycle() { return m_lifecycle; }
    CTInputHandler& handler() { return m_handler; }
    // The exit code the lifecycle's termination asked for (0 without one).
    int32_t exitCode() const { return m_exitCode; }

private:
    ioskit::Window& m_window;
    CTAppLifecycle m_lifecycle;
    CTInputHandler m_handler;
    ioskit::SdlInput m_sdlInput;
    int32_t m_exitCode = 0;
};
