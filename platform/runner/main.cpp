// tilerunner: runs an application bundle in a window, or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "game/GameBlocks.h"
#include "platform/runner/BundleRunner.h"
#include "platform/runner/RunnerOptions.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<RunnerOptions> options = parseRunnerOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "tilerunner: %s\n%s\n", error.c_str(), runnerUsage());
        return kExitRefused;
    }
    // The game's bundle is what this program runs: its root SWF's stubs
    // select the game's compiled blocks.
    RunnerOptions run = *options;
    run.compiledBlocks = &game::gameContentBlocks();
    RunnerReport report;
    const int status = runBundle(run, argv[0], &report);
    // A refused argument or a failed content has said all in its one line.
    if (report.outcome == RunnerReport::Outcome::kRan)
        std::fprintf(
            stderr,
            "tilerunner: %llu refreshes, %d frames shown, first frame step after %.1f ms, drawn by %s\n",
            static_cast<unsigned long long>(report.frames), report.presentedFrames,
            report.firstFrameStepMilliseconds, report.renderer.empty() ? "none" : report.renderer.c_str());
    return status;
}
