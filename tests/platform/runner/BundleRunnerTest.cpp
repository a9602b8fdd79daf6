// A headless run of the shape bundle: it stops after the frames asked for,
// the content's first frame step comes early, the runtime is torn down, and
// the frame shown is written as PNG; a start that fails ends the run at once.
#include "platform/runner/BundleRunner.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/runner/RunnerOptions.h"
#include "player/runtime/QORRuntime.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"

namespace {

class BundleRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        shell_testing::writeShellBundle(root + "/Shape.app");
    }
    void TearDown() override {
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(root);
    }

    RunnerOptions headlessOptions(uint64_t frames) const {
        RunnerOptions options;
        options.bundlePath = root + "/Shape.app";
        options.forceHeadless = true;
        options.frameLimit = frames;
        options.storageRoot = root + "/storage";
        return options;
    }

    std::string root;
};

TEST_F(BundleRunnerTest, AHeadlessRunStopsAfterItsFramesAndTearsTheRuntimeDown) {
    RunnerReport report;
    EXPECT_EQ(runBundle(headlessOptions(30), "tilerunner", &report), 0);
    EXPECT_TRUE(report.headless);
    EXPECT_EQ(report.frames, 30u);
    EXPECT_GE(report.firstFrameStepMilliseconds, 0) << "the content's first frame step ran";
    EXPECT_FALSE(QORRuntime::isStarted()) << "the runtime is torn down";
    EXPECT_TRUE(std::filesystem::is_directory(root + "/storage"));
}

TEST_F(BundleRunnerTest, URLsAndMemoryWarningsReachTheApplication) {
    RunnerOptions options = headlessOptions(6);
    options.openUrl = "game://level/2";
    options.inputScriptPath = root + "/input.txt";
    {
        std::FILE* file = std::fopen(options.inputScriptPath.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("2 openurl game://level/3\n3 memorywarning\n", file);
        std::fclose(file);
    }
    ::testing::internal::CaptureStderr();
    const int status = runBundle(options, "tilerunner", nullptr);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Application received a memory warning from the system.\n"), std::string::npos) << log;
    // The URL handed over before the start waited for the first invoke.
    EXPECT_EQ(CTAppDescriptor::activeDescriptor().urlToOpen(), "game://level/2");
}

TEST_F(BundleRunnerTest, AScreenshotIsTheFrameShownOrAFailure) {
    RunnerOptions options = headlessOptions(10);
    options.screenshots.push_back({5, root + "/shot.png"});
    RunnerReport report;
    const int status = runBundle(options, "tilerunner", &report);
    // The frame pass draws through the player's view, which presents it.
    EXPECT_EQ(status, 0);
    EXPECT_GT(report.presentedFrames, 0);
    ASSERT_TRUE(std::filesystem::exists(root + "/shot.png"));
    // The frame is the layer's pixels; the square is red on white.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, (root + "/shot.png").c_str()), 0);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    // However the stage is fitted to the screen, the square shows red and
    // the stage around it white.
    size_t red = 0;
    size_t white = 0;
    for (size_t at = 0; at + 3 < pixels.size(); at += 4) {
        const uint32_t rgb = uint32_t(pixels[at]) << 16 | uint32_t(pixels[at + 1]) << 8 | pixels[at + 2];
        red += rgb == 0xFF0000u;
        white += rgb == 0xFFFFFFu;
    }
    EXPECT_GT(red, 0u);
    EXPECT_GT(white, red);
}

TEST_F(BundleRunnerTest, AStartThatFailsEndsTheRunBeforeItsFirstRefresh) {
    const std::string swf = root + "/Shape.app/Shape.swf";
    std::filesystem::resize_file(swf, std::filesystem::file_size(swf) / 2);
    RunnerReport report;
    EXPECT_EQ(runBundle(headlessOptions(30), "tilerunner", &report), kExitContentFailed);
    EXPECT_EQ(report.outcome, RunnerReport::Outcome::kFailed);
    EXPECT_EQ(report.failedFile, swf);
    EXPECT_EQ(report.failureReason.rfind("the root content cannot start: the file is cut short", 0), 0u)
        << report.failureReason;
    EXPECT_EQ(report.frames, 0u);
    EXPECT_FALSE(QORRuntime::isStarted()) << "the runtime is torn down";
}

// The run reports which renderer drew: the bundle's render mode asks for
// one (the cpu when it names none), and the command line's overrides it.
TEST_F(BundleRunnerTest, TheRunSaysWhichRendererDrew) {
    const struct {
        const char* renderMode;
        const char* renderer;
    } cases[] = {{nullptr, "cpu"}, {"cpu", "cpu"}, {"gpu", "gpu"}, {"direct", "direct"}};
    const std::string infoPath = root + "/Shape.app/Info.plist";
    std::stringstream original;
    original << std::ifstream(infoPath).rdbuf();
    for (const auto& c : cases) {
        std::string info = original.str();
        if (c.renderMode != nullptr)
            info.insert(info.find("</dict>"),
                        std::string("<key>renderMode</key><string>") + c.renderMode + "</string>\n");
        std::ofstream(infoPath) << info;
        RunnerReport report;
        EXPECT_EQ(runBundle(headlessOptions(3), "tilerunner", &report), 0);
        EXPECT_EQ(report.renderer, c.renderer) << (c.renderMode != nullptr ? c.renderMode : "none");
        // The command line's mode draws whatever the bundle names.
        for (const char* asked : {"cpu", "gpu", "direct"}) {
            RunnerOptions options = headlessOptions(3);
            options.renderMode = asked;
            RunnerReport overridden;
            EXPECT_EQ(runBundle(options, "tilerunner", &overridden), 0);
            EXPECT_EQ(overridden.renderer, asked) << (c.renderMode != nullptr ? c.renderMode : "none");
        }
    }
}

}  // namespace
