// The window's input in a headless run: a scripted input file fed through
// the window's event path (the input translation, the player's input
// handler, the stage view's touches, the player's entries) reaches the
// document class's stage listeners; closing the window terminates the
// application once and ends the run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "RunnerInputTestsGlue.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/runner/BundleRunner.h"
#include "platform/runner/RunnerOptions.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tests/platform/runner/blocks/RunnerInputLog.h"
#include "vm/abc/AotAbcDescriptor.h"

namespace {

using RunnerInputEntries = std::vector<std::string>;

// The first frame's display context has no video plane for stage video.
constexpr const char* kStageVideoUnavailable = "stageVideoAvailability unavailable wModeIncompatible";

const Nerith::AotAbcDescriptor& kRunnerInputBlock = PlatformTests::RunnerInput::aotAbcDescriptor;
const Nerith::AotAbcDescriptor* const kRunnerInputBlocks[] = {&kRunnerInputBlock};
const Nerith::AotAbcDescriptorTable kRunnerInputBlockTable{kRunnerInputBlocks, 1};

class RunnerWindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner-input-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        shell_testing::ShellBundleOptions bundle;
        bundle.documentClass = {&kRunnerInputBlock.identifier, "RunnerInputMain"};
        shell_testing::writeShellBundle(root + "/Input.app", bundle);
        runner_testing::runnerInputLog().clear();
    }
    void TearDown() override {
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(root);
    }

    // A headless run of the bundle with the script's input.
    int run(const std::string& script, uint64_t frames, RunnerReport* report) {
        std::ofstream(root + "/input.txt") << script;
        RunnerOptions options;
        options.bundlePath = root + "/Input.app";
        options.forceHeadless = true;
        options.frameLimit = frames;
        options.storageRoot = root + "/storage";
        options.inputScriptPath = root + "/input.txt";
        options.compiledBlocks = &kRunnerInputBlockTable;
        return runBundle(options, "tilerunner", report);
    }

    std::string root;
};

TEST_F(RunnerWindowInputTest, ClicksKeysAndSwipesReachTheStagesListeners) {
    RunnerReport report;
    EXPECT_EQ(run("# a click on the square, the up arrow, a swipe to the right\n"
                  "10 click 160 240\n"
                  "12 key Up\n"
                  "14 swipe right 40 200\n",
                  20, &report),
              0);
    EXPECT_EQ(report.frames, 20u);
    // The click's view point maps through the stage's layout onto the
    // square; the swipe's stroke, beside the square, is also the emulated
    // mouse's press and release.
    EXPECT_EQ(runner_testing::runnerInputLog(),
              (RunnerInputEntries{kStageVideoUnavailable, "mouseDown", "root click", "click", "keyDown 38",
                                  "keyUp 38", "mouseDown", "gestureSwipe 1,0", "click"}));
}

TEST_F(RunnerWindowInputTest, EscapeLeavesFullScreenAndScriptEntersItAgain) {
    RunnerReport report;
    // The bundle hides the status bar: the application starts full screen.
    EXPECT_EQ(run("10 key Escape\n12 key F\n", 20, &report), 0);
    EXPECT_EQ(runner_testing::runnerInputLog(),
              (RunnerInputEntries{kStageVideoUnavailable, "fullScreen false", "keyDown 70", "fullScreen true",
                                  "keyUp 70"}))
        << "Escape in full screen never reaches script";
    EXPECT_TRUE(ioskit::isStatusBarHidden());
    EXPECT_TRUE(report.fullScreenWindow) << "the window follows the application into full screen";
}

// The stage turned by script turns once its animation (0.3 s, 18 refreshes)
// ends: the desktop window turns by resizing (the phone's 320 by 568
// screen), and script hears the turn. A programmatic turn asks nothing first.
TEST_F(RunnerWindowInputTest, ScriptTurnsTheStageAndTheWindowWithIt) {
    RunnerReport report;
    EXPECT_EQ(run("10 key O\n", 32, &report), 0);
    EXPECT_EQ(runner_testing::runnerInputLog(),
              (RunnerInputEntries{kStageVideoUnavailable, "keyDown 79", "keyUp 79",
                                  "orientationChange default rotatedRight"}));
    EXPECT_EQ(report.windowWidth, 568);
    EXPECT_EQ(report.windowHeight, 320);
}

TEST_F(RunnerWindowInputTest, ClosingTheWindowTerminatesOnceAndEndsTheRun) {
    RunnerReport report;
    EXPECT_EQ(run("10 close\n11 close\n", 0, &report), 0);
    EXPECT_EQ(report.frames, 10u) << "the run ended with the close";
    EXPECT_EQ(runner_testing::runnerInputLog(), (RunnerInputEntries{kStageVideoUnavailable, "exiting"}));
}

TEST_F(RunnerWindowInputTest, AnUnreadableInputScriptEndsTheRunBeforeItStarts) {
    RunnerReport report;
    EXPECT_EQ(run("10 wave 1 2\n", 20, &report), 2);
    EXPECT_EQ(report.frames, 0u);
}

}  // namespace
