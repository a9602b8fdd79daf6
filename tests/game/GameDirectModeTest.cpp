// The game in the direct render mode: the stage drawn in software into the
// direct context's GL texture and shown through OpenGL ES 2 gives the same
// screenshots of the menu and the board, byte for byte, as the cpu mode's
// OpenGL ES 1 quad; the gpu mode, whose display list reaches no GPU
// renderer yet, shows only the stage colour. The bundle is copied with the
// render mode of its descriptor and of its Info.plist (which the runtime
// reads) changed, and every run takes the same seeded input.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    void run(const std::string& bundle, const std::string& name) const {
        const std::vector<std::string> argv{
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

TEST_F(GameDirectModeTest, TheGpuModeShowsOnlyTheStageColour) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    run(bundleInMode("cpu"), "cpu");
    run(bundleInMode("gpu"), "gpu");
    const std::string menu = fileBytes(folder + "/gpu-menu.png");
    ASSERT_FALSE(menu.empty());
    EXPECT_TRUE(menu == fileBytes(folder + "/gpu-board.png"));
    EXPECT_FALSE(menu == fileBytes(folder + "/cpu-menu.png"));
}

}  // namespace
