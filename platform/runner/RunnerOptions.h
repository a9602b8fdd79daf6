// The runner's command line:
//
//   tilerunner BUNDLE [--headless] [--frames N] [--png FRAME:FILE]...
//              [--window-scale S] [--storage DIR] [--input FILE]
//              [--seed N] [--open-url URL] [--hide-text-fields]
//              [--quality NAME] [--render-mode MODE] [-- ARGUMENT...]
//
// BUNDLE is the application's bundle folder. Without a display (or with
// --headless) the run is headless on a clock that runs as fast as it can;
// --frames stops after N display refreshes; each --png writes the frame
// shown at refresh FRAME to FILE; --input replays a scripted input file
// (InputScript.h) into the window; --seed starts the script random
// generators from N instead of the clock, for repeatable runs; --open-url
// hands the application a URL before it starts (its first invoke carries
// it); --hide-text-fields draws no text field, so that screens of renderers
// that do not all draw text compare; --quality starts the stage at the
// named quality ("low", "medium", "high", "best", "8x8", "16x16", as the
// stage's quality property takes them) before the first frame is drawn;
// --render-mode draws in the named mode ("cpu", "gpu", "direct") whatever
// the bundle's descriptor asks for.
// The arguments after "--" reach the application after the program's path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Nerith {
struct AotAbcDescriptorTable;
}

struct RunnerScreenshot {
    uint64_t frame = 0;
    std::string path;
};

struct RunnerOptions {
    std::string bundlePath;
    bool forceHeadless = false;
    // 0: until the window closes.
    uint64_t frameLimit = 0;
    std::vector<RunnerScreenshot> screenshots;
    // Window pixels per screen point; 0: the largest of 1, 1.5 and 2 whose
    // window fits the desktop.
    double windowScale = 0;
    // Empty: the user's data folder for the application.
    std::string storageRoot;
    // Empty: no scripted input.
    std::string inputScriptPath;
    // 0: random generators seeded from the clock.
    uint32_t randomSeed = 0;
    // Empty: no URL handed over at the start.
    std::string openUrl;
    // Text fields draw nothing (screens compared across renderers that do
    // not all draw text).
    bool hideTextFields = false;
    // Empty: the player's own starting quality.
    std::string stageQuality;
    // Empty: the mode the bundle's descriptor names.
    std::string renderMode;
    std::vector<std::string> applicationArguments;
    // The compiled-in blocks the content's stubs may select (not on the
    // command line: the program that links them sets them).
    const Nerith::AotAbcDescriptorTable* compiledBlocks = nullptr;
};

// The options, or none with a message in `error`.
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& arguments,
                                                std::string& error);

// The usage text.
const char* runnerUsage();
