// The game's bundle run by `tilerunner` in a real window, on an X server of
// the test's own (Xvfb): the pixels the server holds for the window are read
// back and must come to equal the headless run's screenshots of the same
// scripted play, the window paints itself again when uncovered, closing it
// ends the run, and a run whose sounds find no audio device ends by itself.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/runner/support/RunnerProcess.h"
#include "tests/platform/runner/support/TileRunnerPath.h"
#include "tests/platform/window/WindowTestLocations.h"
#include "tests/platform/window/XWindowReader.h"
#include "tests/platform/window/XvfbServer.h"

namespace {

using window_testing::RgbImage;
using runner_testing::RunnerProcess;
using window_testing::XvfbServer;
using window_testing::XWindowReader;

// At window scale 2 a window pixel is a frame pixel of the phone's screen
// (320 by 568 points at 2 pixels a point): the window's pixels and the
// headless screenshots compare byte for byte.
constexpr const char* kWindowScale = "2";
constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 1136;
constexpr int kXScreenWidth = 720;
constexpr int kXScreenHeight = 1200;

// The scripted play: PLAY pressed once the menu has settled, then three
// moves of the seeded game, each given the time its slide takes. The swipes
// start below the board, on no object that takes focus or moves: what they
// show then does not depend on the real clock's timing.
constexpr const char* kSeed = "1";
constexpr int kPlayFrame = 90;
constexpr int kFirstMoveFrame = 120;
constexpr int kMoveFrames = 26;
// The refreshes whose frames the window must come to show: the settled menu
// and the board once the third move's slide and the new tile after it have
// settled.
constexpr int kMenuFrame = kPlayFrame - 2;
constexpr int kMovesFrame = kFirstMoveFrame + 2 * kMoveFrames + 48;
// The window's run lasts until the test closes it, at most a minute.
constexpr int kWindowFrameLimit = 3600;
// Runs on a busy two-core machine take a few times their own length.
constexpr double kRunSeconds = 60;
// A run that ends by itself takes a few seconds.
constexpr double kEndSeconds = 30;
constexpr double kRepaintSeconds = 3;

std::string playScript() {
    std::string lines = std::to_string(kPlayFrame) + " click 160 285\n";
    const char* const moves[] = {"up", "down", "up"};
    for (int i = 0; i < 3; i++)
        lines += std::to_string(kFirstMoveFrame + i * kMoveFrames) + " swipe " + moves[i] + " 160 520\n";
    return lines;
}

// A PNG screenshot's colours (its alpha dropped: the window shows colour).
std::optional<RgbImage> readPngColours(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    RgbImage result{int32_t(image.width), int32_t(image.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) == 0)
        return std::nullopt;
    return result;
}

size_t differingPixels(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height)
        return size_t(b.width) * size_t(b.height);
    size_t differing = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        differing +=
            (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ? 1 : 0;
    return differing;
}

// A failing read is kept for looking at, as a PPM file.
std::string keepImage(const RgbImage& image, const std::string& name) {
    const std::string path = ::testing::TempDir() + "window-" + name + ".ppm";
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
    return path;
}

class WindowOnXServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/window-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::string error;
        server = XvfbServer::start(kXScreenWidth, kXScreenHeight, error);
        ASSERT_NE(server, nullptr) << error;
        std::ofstream(file("play.txt")) << playScript();
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(folder);
    }

    std::string file(const std::string& name) const { return folder + "/" + name; }

    // tilerunner on the game's bundle, seeded, with its own storage. The
    // window's runs see the test's X server and the audio driver given; no
    // other display or SDL setting of this process reaches them.
    std::unique_ptr<RunnerProcess> startRunner(const std::string& name, std::vector<std::string> arguments,
                                               const std::string& audioDriver, bool windowed) {
        std::vector<std::string> argv{
            runner_testing::tileRunnerPath(), window_testing::gameBundleDir(), "--seed", kSeed, "--storage",
            file(name + "-storage")};
        if (!windowed)
            argv.push_back("--headless");
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> set{"SDL_AUDIODRIVER=" + audioDriver};
        if (windowed) {
            set.push_back("DISPLAY=" + server->display());
            // Under the leak checker (sanitizer builds) the window's
            // libraries' own leaks are not the program's.
            set.push_back("LSAN_OPTIONS=suppressions=" + window_testing::leakSuppressionsPath());
        }
        return std::make_unique<RunnerProcess>(
            argv, std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY", "SDL_*", "TXGC_*", "LSAN_OPTIONS"},
            set, file(name + "-output.txt"));
    }

    // Reads the window until it shows `expected`, while the run lasts and
    // at most `seconds`; the last read is kept in `last`.
    bool windowComesToShow(XWindowReader& reader, RunnerProcess& run, const RgbImage& expected,
                           double seconds, RgbImage& last) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline && !run.hasEnded()) {
            if (std::optional<RgbImage> shown = reader.readWindow(kWindowWidth, kWindowHeight)) {
                last = std::move(*shown);
                if (last == expected)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return false;
    }

    std::string folder;
    std::unique_ptr<XvfbServer> server;
};

TEST_F(WindowOnXServerTest, TheWindowShowsTheHeadlessFramesRepaintsWhenUncoveredAndCloses) {
    const std::string menuPath = file("menu.png");
    const std::string movesPath = file("moves.png");
    std::unique_ptr<RunnerProcess> headless = startRunner(
        "headless",
        {"--frames", std::to_string(kMovesFrame), "--input", file("play.txt"), "--png",
         std::to_string(kMenuFrame) + ":" + menuPath, "--png", std::to_string(kMovesFrame) + ":" + movesPath},
        "dummy", false);
    ASSERT_TRUE(headless->started());
    ASSERT_TRUE(headless->waitForEnd(kRunSeconds)) << headless->output();
    ASSERT_EQ(headless->exitStatus(), 0) << headless->output();
    const std::optional<RgbImage> menu = readPngColours(menuPath);
    const std::optional<RgbImage> moves = readPngColours(movesPath);
    ASSERT_TRUE(menu && moves);
    ASSERT_EQ(menu->width, kWindowWidth);
    ASSERT_EQ(menu->height, kWindowHeight);
    ASSERT_NE(*menu, *moves) << "the moves change the screen";

    XWindowReader reader(server->display());
    ASSERT_TRUE(reader.isOpen()) << server->display();
    std::unique_ptr<RunnerProcess> windowed =
        startRunner("window",
                    {"--window-scale", kWindowScale, "--frames", std::to_string(kWindowFrameLimit), "--input",
                     file("play.txt")},
                    "dummy", true);
    ASSERT_TRUE(windowed->started());
    RgbImage last;
    const bool menuShown = windowComesToShow(reader, *windowed, *menu, kRunSeconds, last);
    EXPECT_TRUE(menuShown) << differingPixels(last, *menu)
                           << " pixels differ from the headless menu; the window's "
                           << "last read is kept as " << keepImage(last, "menu") << "\n"
                           << windowed->output();
    if (menuShown) {
        const bool movesShown = windowComesToShow(reader, *windowed, *moves, kRunSeconds, last);
        EXPECT_TRUE(movesShown) << differingPixels(last, *moves)
                                << " pixels differ from the headless board; the "
                                << "window's last read is kept as " << keepImage(last, "moves");
        if (movesShown) {
            // The board is settled: nothing new is drawn, and what the cover
            // took away comes back from the window's kept frame.
            ASSERT_TRUE(reader.coverAndUncover(100, 200, 300, 300));
            EXPECT_TRUE(windowComesToShow(reader, *windowed, *moves, kRepaintSeconds, last))
                << differingPixels(last, *moves)
                << " pixels differ after the window was uncovered; its last read "
                << "is kept as " << keepImage(last, "uncovered");
        }
    }
    // Closing the window ends the run, and the program with it.
    EXPECT_TRUE(reader.askToClose(kWindowWidth, kWindowHeight));
    ASSERT_TRUE(windowed->waitForEnd(kRunSeconds)) << windowed->output();
    EXPECT_EQ(windowed->exitStatus(), 0) << windowed->output();
}

// No audio device opens (the driver asked for does not exist): the sounds
// that PLAY and the moves start play silently, and the run ends by itself
// after its refreshes.
TEST_F(WindowOnXServerTest, WithNoAudioDeviceTheSoundsPlaySilentlyAndTheRunEnds) {
    std::unique_ptr<RunnerProcess> windowed =
        startRunner("silent",
                    {"--window-scale", kWindowScale, "--frames", std::to_string(kMovesFrame), "--input",
                     file("play.txt")},
                    "no-such-audio-driver", true);
    ASSERT_TRUE(windowed->started());
    EXPECT_TRUE(windowed->waitForEnd(kEndSeconds))
        << "tilerunner did not end within " << kEndSeconds << " s and was killed\n"
        << windowed->output();
    EXPECT_EQ(windowed->exitStatus(), 0) << windowed->output();
    EXPECT_NE(windowed->output().find("no audio device opens"), std::string::npos) << windowed->output();
}

}  // namespace
