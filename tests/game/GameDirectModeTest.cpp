// The game in the direct render mode: the stage drawn in software into the
// direct context's GL texture and shown through OpenGL ES 2 gives the same
// screenshots of the menu and the board, byte for byte, as the cpu mode's
// OpenGL ES 1 quad; the gpu mode, whose render interface draws the
// display list's shapes (not yet its text), gives screens that differ
// from the cpu mode's, text fields hidden in both, in under 1% of their
// pixels by more than 16 in any channel. The bundle is copied with the
// render mode of its descriptor and of its Info.plist (which the runtime
// reads) changed, and every run takes the same seeded input.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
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

    // Runs the bundle headless; the screenshots go to <name>-menu.png and
    // <name>-board.png in the folder.
    void run(const std::string& bundle, const std::string& name, bool hideTextFields = false) const {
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
        runner_testing::RunnerProcess process(argv, {"TXGC_*", "LANG", "LC_*"}, {"LANG=C.UTF-8"},
                                              folder + "/" + name + "-output.txt");
        ASSERT_TRUE(process.started());
        ASSERT_TRUE(process.waitForEnd(kDeadlineSeconds)) << process.output();
        ASSERT_EQ(process.exitStatus(), 0) << process.output();
    }

    std::string folder;
};

TEST_F(GameDirectModeTest, TheMenuAndTheBoardLookAsInTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    run(bundleInMode("cpu"), "cpu");
    run(bundleInMode("direct"), "direct");
    for (const char* shot : {"menu", "board"}) {
        const std::string cpu = fileBytes(folder + "/cpu-" + shot + ".png");
        const std::string direct = fileBytes(folder + "/direct-" + shot + ".png");
        ASSERT_FALSE(cpu.empty()) << shot;
        EXPECT_TRUE(cpu == direct) << "the direct mode's " << shot
                                   << " screenshot differs from the cpu mode's";
    }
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

}  // namespace
