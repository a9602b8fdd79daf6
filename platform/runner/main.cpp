// tilerunner: runs an application bundle in a window, or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runner/BundleRunner.h"
#include "platform/runner/RunnerOptions.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<RunnerOptions> options = parseRunnerOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "tilerunner: %s\n%s\n", error.c_str(), runnerUsage());
        return 2;
    }
    RunnerReport report;
    const int status = runBundle(*options, argv[0], &report);
    std::fprintf(stderr, "tilerunner: %llu refreshes, %d frames shown, first frame step after %.1f ms\n",
                 static_cast<unsigned long long>(report.frames), report.presentedFrames,
                 report.firstFrameStepMilliseconds);
    return status;
}
