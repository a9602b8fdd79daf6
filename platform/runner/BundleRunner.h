// The runner: boots an application bundle the way the phone launches it
// (application object, delegate, stage's root view controller, launch,
// runtime entry on the next turn) into a window of the device's screen, or
// headless, and turns the main run loop until the window closes or the
// frame limit is reached. Closing stops the loop and tears the runtime down.
#pragma once

#include <cstdint>
#include <string>

struct RunnerOptions;

// The exit codes of runs that did not end as the application asked.
constexpr int kExitScreenshotNotWritten = 1;
// An argument names what cannot serve: nothing ran.
constexpr int kExitRefused = 2;
// The content could not start, or the player stopped it.
constexpr int kExitContentFailed = 3;

struct RunnerReport {
    enum class Outcome : uint8_t {
        // The content ran until the window closed, the frame limit or the
        // application's exit.
        kRan,
        // An argument was refused, with a message: nothing ran.
        kRefused,
        // The start failed or the content was stopped, with the one line
        // naming the file and the reason.
        kFailed,
    };
    Outcome outcome = Outcome::kRan;
    // The failure's file and reason (kFailed).
    std::string failedFile;
    std::string failureReason;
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
    // The renderer that drew the stage: "cpu", "gpu" or "direct"; empty
    // when no player ran.
    std::string renderer;
    // The window was full screen when the run ended, and its size then.
    bool fullScreenWindow = false;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    // Every screenshot asked for was written.
    bool screenshotsWritten = true;
};

// The process's exit code: kExitRefused when the input script cannot be
// read or the storage folder cannot be made, kExitContentFailed when the
// bundle cannot start or the player stops its content (the run ends at
// once, the window closed), kExitScreenshotNotWritten when a screenshot
// could not be written, else the code the application's termination asked
// for (0 after a clean run). Each of these failures is one line on standard
// error.
int runBundle(const RunnerOptions& options, const std::string& programPath, RunnerReport* report = nullptr);
