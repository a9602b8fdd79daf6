// The game in the direct render mode: the stage drawn in software into the
// direct context's GL texture and shown through OpenGL ES 2 gives the same
// screenshots of the menu and the board, byte for byte, as the cpu mode's
// OpenGL ES 1 quad, at every stage quality; the gpu mode, whose render interface draws the
// display list, gives screens that differ from the cpu mode's in under 1%
// of their pixels by more than 16 in any channel, with text fields hidden
// in both and with them shown. The bundle is copied with the
// render mode of its descriptor and of its Info.plist (which the runtime
// reads) changed, and every run takes the same seeded input.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "platform/ioskit/GLContext.h"
#include "tests/game/GameBundleLocation.h"
#include "tests/platform/runner/support/RunnerProcess.h"
#include "tests/platform/runner/support/TileRunnerPath.h"

namespace {

constexpr int kDeadlineSeconds = 200;
// The menu, then the board after two moves have settled.
constexpr int kMenuFrame = 25;
constexpr int kBoardFrame = 135;
constexpr int kLastFrame = 140;
// The first help page once its tween has settled; the seeded game's board
// after its third move and its lose window (as in the play-through).
constexpr int kHelpFrame = 70;
constexpr int kSwipeFrames = 26;
constexpr int kLoseSwipes = 40;
constexpr int kMovesFrame = 80 + 3 * kSwipeFrames - 2;
constexpr int kEndFrame = 1145;
// A stored screenshot's tolerance per channel.
constexpr int kReferenceTolerance = 2;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PNG's pixels as RGBA bytes; empty when it cannot be read.
std::vector<uint8_t> pngPixels(const std::string& path, uint32_t& width, uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
        return {};
    width = image.width;
    height = image.height;
    return pixels;
}

// The share of pixels whose largest channel difference exceeds 16.
double shareDifferingBeyond16(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t differing = 0;
    for (size_t at = 0; at + 4 <= a.size(); at += 4) {
        int largest = 0;
        for (size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::abs(int(a[at + c]) - int(b[at + c])));
        differing += largest > 16;
    }
    return double(differing) / double(a.size() / 4);
}

class GameDirectModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ::testing::TempDir() + "game-direct-" + std::to_string(getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/input.txt")
            << "30 click 160 285\n80 swipe up 160 400\n106 swipe left 160 400\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The game's bundle with the render mode replaced in both files.
    std::string bundleInMode(const std::string& mode) const {
        const std::string bundle = folder + "/" + mode + ".app";
        std::filesystem::copy(game_testing::gameBundleDir(), bundle,
                              std::filesystem::copy_options::recursive);
        replaceIn(bundle + "/META-INF/QOR/application.xml", "(<renderMode>)[a-z]*(</renderMode>)", mode);
        replaceIn(bundle + "/Info.plist", "(<key>renderMode</key>\\s*<string>)[a-z]*(</string>)", mode);
        return bundle;
    }
    static void replaceIn(const std::string& path, const std::string& pattern, const std::string& mode) {
        const std::string text = fileBytes(path);
        const std::regex renderMode(pattern);
        EXPECT_TRUE(std::regex_search(text, renderMode)) << path << " names no render mode";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << std::regex_replace(text, renderMode, "$1" + mode + "$2");
    }

    // Runs the bundle headless (at the named stage quality unless empty);
    // the screenshots go to <name>-menu.png and <name>-board.png in the
    // folder.
    void run(const std::string& bundle, const std::string& name, bool hideTextFields = false,
             const std::string& quality = {}) const {
        std::vector<std::string> argv{
            runner_testing::tileRunnerPath(),
            bundle,
            "--headless",
            "--seed",
            "1",
            "--frames",
            std::to_string(kLastFrame),
            "--storage",
            folder + "/storage-" + name,
            "--input",
            folder + "/input.txt",
            "--png",
            std::to_string(kMenuFrame) + ":" + folder + "/" + name + "-menu.png",
            "--png",
            std::to_string(kBoardFrame) + ":" + folder + "/" + name + "-board.png"};
        if (hideTextFields)
            argv.push_back("--hide-text-fields");
        if (!quality.empty()) {
            argv.push_back("--quality");
            argv.push_back(quality);
        }
        runner_testing::RunnerProcess process(argv, {"TXGC_*", "LANG", "LC_*"}, {"LANG=C.UTF-8"},
                                              folder + "/" + name + "-output.txt");
        ASSERT_TRUE(process.started());
        ASSERT_TRUE(process.waitForEnd(kDeadlineSeconds)) << process.output();
        ASSERT_EQ(process.exitStatus(), 0) << process.output();
    }

    // Runs the bundle headless with the input, the screenshots of the
    // frames going to <name>-<shot>.png in the folder.
    void runShots(const std::string& bundle, const std::string& name, const std::string& input, int lastFrame,
                  const std::vector<std::pair<int, std::string>>& shots) const {
        std::vector<std::string> argv{runner_testing::tileRunnerPath(),
                                      bundle,
                                      "--headless",
                                      "--seed",
                                      "1",
                                      "--frames",
                                      std::to_string(lastFrame),
                                      "--storage",
                                      folder + "/storage-" + name + "-" + shots.front().second,
                                      "--input",
                                      input};
        for (const auto& [frame, shot] : shots) {
            argv.push_back("--png");
            argv.push_back(std::to_string(frame) + ":" + folder + "/" + name + "-" + shot + ".png");
        }
        runner_testing::RunnerProcess process(argv, {"TXGC_*", "LANG", "LC_*"}, {"LANG=C.UTF-8"},
                                              folder + "/" + name + "-output.txt");
        ASSERT_TRUE(process.started());
        ASSERT_TRUE(process.waitForEnd(kDeadlineSeconds)) << process.output();
        ASSERT_EQ(process.exitStatus(), 0) << process.output();
    }

    // The screenshot against the stored image of that name, or, with
    // GAME_UPDATE_REFERENCES set, stored as it.
    static void expectOnReference(const std::string& path, const std::string& name) {
        const std::string reference = game_testing::gameReferenceImagesDir() + "/" + name + ".png";
        if (std::getenv("GAME_UPDATE_REFERENCES") != nullptr)
            std::filesystem::copy_file(path, reference, std::filesystem::copy_options::overwrite_existing);
        uint32_t width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
        const std::vector<uint8_t> shot = pngPixels(path, width, height);
        const std::vector<uint8_t> expected = pngPixels(reference, expectedWidth, expectedHeight);
        ASSERT_FALSE(expected.empty()) << reference;
        ASSERT_EQ(width, expectedWidth) << name;
        ASSERT_EQ(height, expectedHeight) << name;
        size_t outside = 0;
        for (size_t i = 0; i < shot.size(); i++)
            outside += std::abs(int(shot[i]) - int(expected[i])) > kReferenceTolerance ? 1 : 0;
        EXPECT_EQ(outside, 0u) << "channel values of " << name << " off " << reference << " by more than "
                               << kReferenceTolerance;
    }

    std::string folder;
};

TEST_F(GameDirectModeTest, TheMenuAndTheBoardLookAsInTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    const std::string cpuBundle = bundleInMode("cpu");
    const std::string directBundle = bundleInMode("direct");
    // Each quality draws the stage with its own antialiasing, and the
    // direct context picks its drawable's sample level from it.
    for (const char* quality : {"low", "medium", "high", "best", "8x8", "16x16"}) {
        const std::string cpuName = std::string("cpu-") + quality;
        const std::string directName = std::string("direct-") + quality;
        run(cpuBundle, cpuName, false, quality);
        run(directBundle, directName, false, quality);
        for (const char* shot : {"menu", "board"}) {
            const std::string cpu = fileBytes(folder + "/" + cpuName + "-" + shot + ".png");
            const std::string direct = fileBytes(folder + "/" + directName + "-" + shot + ".png");
            ASSERT_FALSE(cpu.empty()) << quality << " " << shot;
            EXPECT_TRUE(cpu == direct) << "the direct mode's " << shot << " screenshot at quality " << quality
                                       << " differs from the cpu mode's";
        }
    }
    // The option reached the player: low quality draws without
    // antialiasing.
    EXPECT_NE(fileBytes(folder + "/cpu-low-menu.png"), fileBytes(folder + "/cpu-high-menu.png"));
}

TEST_F(GameDirectModeTest, TheGpuModeDrawsTheScreensAsTheCpuModeWithTextFieldsHidden) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    run(bundleInMode("cpu"), "cpu", true);
    run(bundleInMode("gpu"), "gpu", true);
    for (const char* shot : {"menu", "board"}) {
        uint32_t cpuWidth = 0, cpuHeight = 0, gpuWidth = 0, gpuHeight = 0;
        const std::vector<uint8_t> cpu = pngPixels(folder + "/cpu-" + shot + ".png", cpuWidth, cpuHeight);
        const std::vector<uint8_t> gpu = pngPixels(folder + "/gpu-" + shot + ".png", gpuWidth, gpuHeight);
        ASSERT_FALSE(cpu.empty()) << shot;
        ASSERT_EQ(cpuWidth, gpuWidth) << shot;
        ASSERT_EQ(cpuHeight, gpuHeight) << shot;
        const double share = shareDifferingBeyond16(cpu, gpu);
        EXPECT_LT(share, 0.01) << "the gpu mode's " << shot << " differs from the cpu mode's";
        // Not a blank stage: the menu's buttons and the board's tiles
        // differ from the stage colour at the top left corner.
        std::vector<uint8_t> stage(gpu.size());
        for (size_t at = 0; at + 4 <= stage.size(); at += 4)
            std::copy(gpu.begin(), gpu.begin() + 4, stage.begin() + ptrdiff_t(at));
        const double drawn = shareDifferingBeyond16(gpu, stage);
        EXPECT_GT(drawn, 0.05) << shot;
    }
}

// The screens of the gpu mode, text included: the menu and the first help
// page, then a seeded game's board after three moves and its lose window
// (the play-through's input). Each stays within 1% of the cpu mode's
// pixels beyond 16, and within 2 per channel of its reference made by this
// build (GAME_UPDATE_REFERENCES=1 rewrites them).
TEST_F(GameDirectModeTest, TheGpuModeDrawsTheScreensTextIncludedAsTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    std::ofstream(folder + "/help.txt") << "30 click 160 337\n";
    std::string game = "30 click 160 285\n";
    static const char* const cycle[] = {"up", "down", "up", "down", "left", "right"};
    for (int i = 0; i < kLoseSwipes; i++)
        game += std::to_string(80 + i * kSwipeFrames) + " swipe " + cycle[i % 6] + " 160 400\n";
    std::ofstream(folder + "/game.txt") << game;
    struct Run {
        const char* input;
        int lastFrame;
        std::vector<std::pair<int, std::string>> shots;
    };
    const Run runs[] = {
        {"help", kHelpFrame + 5, {{kMenuFrame, "menu"}, {kHelpFrame, "help"}}},
        {"game", kEndFrame + 5, {{kMovesFrame, "board"}, {kEndFrame, "end"}}},
    };
    const std::pair<std::string, std::string> bundles[] = {{"cpu", bundleInMode("cpu")},
                                                           {"gpu", bundleInMode("gpu")}};
    for (const Run& screens : runs) {
        for (const auto& [mode, bundle] : bundles)
            runShots(bundle, mode, folder + "/" + screens.input + ".txt", screens.lastFrame, screens.shots);
        for (const auto& [frame, shot] : screens.shots) {
            uint32_t cpuWidth = 0, cpuHeight = 0, gpuWidth = 0, gpuHeight = 0;
            const std::vector<uint8_t> cpu = pngPixels(folder + "/cpu-" + shot + ".png", cpuWidth, cpuHeight);
            const std::vector<uint8_t> gpu = pngPixels(folder + "/gpu-" + shot + ".png", gpuWidth, gpuHeight);
            ASSERT_FALSE(cpu.empty()) << shot;
            ASSERT_EQ(cpuWidth, gpuWidth) << shot;
            ASSERT_EQ(cpuHeight, gpuHeight) << shot;
            const double share = shareDifferingBeyond16(cpu, gpu);
            std::printf("gpu %s: %.3f%% of the pixels differ by more than 16\n", shot.c_str(), share * 100.0);
            EXPECT_LT(share, 0.01) << "the gpu mode's " << shot << " differs from the cpu mode's";
            expectOnReference(folder + "/gpu-" + shot + ".png", "gpu-" + shot);
        }
    }
}

}  // namespace
