// The runner: boots an application bundle the way the phone launches it
// (application object, delegate, stage's root view controller, launch,
// runtime entry on the next turn) into a window of the device's screen, or
// headless, and turns the main run loop until the window closes or the
// frame limit is reached. Closing stops the loop and tears the runtime down.
#pragma once

#include <cstdint>
#include <string>

struct RunnerOptions;

struct RunnerReport {
    // Display refreshes run.
    uint64_t frames = 0;
    // Frames the stage presented into the window.
    int32_t presentedFrames = 0;
    // Real milliseconds from the launch to the first frame step of the
    // content (the stage's load), and to its first presented frame; -1 when
    // there was none.
    double firstFrameStepMilliseconds = -1;
    double firstPresentMilliseconds = -1;
    bool headless = true;
    // The window was full screen when the run ended, and its size then.
    bool fullScreenWindow = false;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    // Every screenshot asked for was written.
    bool screenshotsWritten = true;
};

// The process's exit code: 1 when a screenshot could not be written, 2 when
// the input script could not be read, else the code the application's
// termination asked for (0 after a clean run).
int runBundle(const RunnerOptions& options, const std::string& programPath, RunnerReport* report = nullptr);
