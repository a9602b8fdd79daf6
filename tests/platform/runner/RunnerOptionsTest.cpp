#include "platform/runner/RunnerOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RunnerArgs = std::vector<std::string>;

TEST(RunnerCommandLine, ReadsTheBundleAndTheOptions) {
    std::string error;
    const auto options = parseRunnerOptions(
        {"/b/Game.app", "--headless", "--frames", "90", "--png", "30:/tmp/a.png", "--png", "60:/tmp/b c.png",
         "--window-scale", "1.5", "--storage", "/s", "--seed", "4294967295", "--open-url", "game://level/2", "--quality", "BEST",
         "--render-mode", "direct", "--", "--frames", "x"},
        error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->bundlePath, "/b/Game.app");
    EXPECT_TRUE(options->forceHeadless);
    EXPECT_EQ(options->frameLimit, 90u);
    ASSERT_EQ(options->screenshots.size(), 2u);
    EXPECT_EQ(options->screenshots[1].frame, 60u);
    EXPECT_EQ(options->screenshots[1].path, "/tmp/b c.png");
    EXPECT_DOUBLE_EQ(options->windowScale, 1.5);
    EXPECT_EQ(options->storageRoot, "/s");
    EXPECT_EQ(options->randomSeed, 4294967295u);
    EXPECT_EQ(options->openUrl, "game://level/2");
    EXPECT_EQ(options->stageQuality, "best");
    EXPECT_EQ(options->renderMode, "direct");
    EXPECT_EQ(options->applicationArguments, (RunnerArgs{"--frames", "x"}));
}

TEST(RunnerCommandLine, RefusesWhatItCannotRead) {
    const RunnerArgs refused[] = {
        {},
        {"--headless"},
        {"/b", "/c"},
        {"/b", "--frames"},
        {"/b", "--frames", "0"},
        {"/b", "--frames", "12x"},
        {"/b", "--png", "30"},
        {"/b", "--png", "0:/a.png"},
        {"/b", "--png", "3:"},
        {"/b", "--window-scale", "0"},
        {"/b", "--window-scale", "nan"},
        {"/b", "--storage"},
        {"/b", "--seed", "0"},
        {"/b", "--seed", "4294967296"},
        {"/b", "--seed"},
        {"/b", "--open-url"},
        {"/b", "--open-url", ""},
        {"/b", "--quality"},
        {"/b", "--quality", "ultra"},
        {"/b", "--render-mode"},
        {"/b", "--render-mode", "auto"},
        {"/b", "--render-mode", "GPU"},
        {"/b", "--fast"},
    };
    for (const RunnerArgs& arguments : refused) {
        std::string error;
        EXPECT_FALSE(parseRunnerOptions(arguments, error).has_value())
            << (arguments.empty() ? "" : arguments.back());
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
