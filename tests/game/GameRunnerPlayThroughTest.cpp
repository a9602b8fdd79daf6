// The game played through the `tilerunner` program, as a person would run
// it: headless, seeded, with scripted mouse clicks and drags that reach the
// player through the window's event path. The seeded game ends in the lose
// window, the best score is kept in the storage root (also when the window
// closes mid-game), and a second process on that root shows it.
// Screenshots at named steps match images stored under tests/game/reference,
// made by this build (GAME_UPDATE_REFERENCES=1 in the environment rewrites
// them).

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

#include "tests/game/GameBundleLocation.h"
#include "tests/platform/runner/support/RunnerProcess.h"
#include "tests/platform/runner/support/TileRunnerPath.h"

namespace {

using game_testing::gameBundleDir;
using game_testing::gameReferenceImagesDir;
using runner_testing::tileRunnerPath;

// The seeded game that loses soonest under the swipe cycle below.
constexpr const char* kRunnerSeed = "1";
constexpr int kRunnerSwipes = 40;
// Longer than the longest slide (0.4 s) at 60 frames a second.
constexpr int kRunnerSwipeFrames = 26;
constexpr int kRunnerLastFrame = 1150;
// The refreshes of the named screenshots: the menu, the board after the
// third move has settled, the lose window.
constexpr int kRunnerMenuFrame = 25;
constexpr int kRunnerMovesFrame = 80 + 3 * kRunnerSwipeFrames - 2;
constexpr int kRunnerEndFrame = kRunnerLastFrame - 5;
// A stored screenshot's tolerance: each channel of each pixel within 2 of
// the stored one. The frame is exact integer arithmetic but for the text
// and gradient paths that call libm.
constexpr int kRunnerReferenceTolerance = 2;
// A run takes a few seconds; twelve runs at once on one busy core took up
// to 154 s. Below the test's own time-out, so a hang shows the run's output.
constexpr int kRunnerDeadlineSeconds = 200;
// The root content's stage, which the exact fit stretches over the screen.
constexpr double kRunnerStageWidth = 768;
constexpr double kRunnerStageHeight = 1363;

struct RunnerResult {
    int status = -1;
    std::string output;
};

struct RunnerImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;

    // The pixel under a stage point: the stage fills the image.
    const uint8_t* atStage(double x, double y) const {
        const int32_t px = int32_t(x * width / kRunnerStageWidth);
        const int32_t py = int32_t(y * height / kRunnerStageHeight);
        return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    }
    // The bytes of a stage rectangle, row by row.
    std::vector<uint8_t> stageArea(double x, double y, double w, double h) const {
        std::vector<uint8_t> bytes;
        for (double row = y; row < y + h; row += 1)
            bytes.insert(bytes.end(), atStage(x, row), atStage(x + w, row));
        return bytes;
    }
};

RunnerImage readRunnerPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RunnerImage result;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return result;
    image.format = PNG_FORMAT_RGBA;
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr) == 0) {
        result.rgba.clear();
        return result;
    }
    result.width = int32_t(image.width);
    result.height = int32_t(image.height);
    return result;
}

// The screenshot at `path` against the stored image of that name, or, with
// GAME_UPDATE_REFERENCES set, stored as it.
void expectRunnerReference(const std::string& path, const std::string& name) {
    const std::string reference = gameReferenceImagesDir() + "/" + name + ".png";
    if (std::getenv("GAME_UPDATE_REFERENCES") != nullptr)
        std::filesystem::copy_file(path, reference, std::filesystem::copy_options::overwrite_existing);
    const RunnerImage shot = readRunnerPng(path);
    const RunnerImage expected = readRunnerPng(reference);
    ASSERT_FALSE(expected.rgba.empty()) << reference;
    ASSERT_EQ(shot.width, expected.width) << name;
    ASSERT_EQ(shot.height, expected.height) << name;
    size_t outside = 0;
    int largest = 0;
    for (size_t i = 0; i < shot.rgba.size(); i++) {
        const int difference = std::abs(int(shot.rgba[i]) - int(expected.rgba[i]));
        largest = std::max(largest, difference);
        outside += difference > kRunnerReferenceTolerance ? 1 : 0;
    }
    if (outside != 0) {
        const std::string kept = ::testing::TempDir() + "game-" + name + ".png";
        std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << outside << " channel values of the " << name << " screenshot differ from "
                      << reference << " by more than " << kRunnerReferenceTolerance << " (at most " << largest
                      << "); the screenshot is kept as " << kept;
    }
}

class GameRunnerPlayThroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/game-runner-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string& name) const { return folder + "/" + name; }

    void writeInput(const std::string& name, const std::string& lines) const {
        std::ofstream(file(name)) << lines;
    }

    // tilerunner BUNDLE --headless ARGS..., in `lang`, its output kept. The
    // child runs without the collector's stress mode: it is a program under
    // test, not this process's heap. A run that has not ended by the
    // deadline hangs: it is killed and fails the test with its output.
    RunnerResult runRunner(const std::vector<std::string>& arguments, const char* lang) const {
        std::vector<std::string> argv{tileRunnerPath(), gameBundleDir(), "--headless"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        runner_testing::RunnerProcess run(argv, {"TXGC_*", "LANG", "LC_*"}, {std::string("LANG=") + lang},
                                          file("output.txt"));
        RunnerResult result;
        if (!run.started())
            return result;
        if (!run.waitForEnd(kRunnerDeadlineSeconds))
            ADD_FAILURE() << "tilerunner did not end within " << kRunnerDeadlineSeconds << " s";
        result.status = run.exitStatus();
        result.output = run.output();
        return result;
    }

    // The best score in the game's local shared object under a storage
    // root: its "maxscore" property, an AMF3 integer.
    static int storedBest(const std::string& storage) {
        std::ifstream in(storage + "/Library/Application Support/Local Store/#SharedObjects/gam204.sol",
                         std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t name = bytes.find("maxscore");
        if (name == std::string::npos || name + 9 >= bytes.size() || bytes[name + 8] != '\x04')
            return -1;
        int value = 0;
        for (size_t i = name + 9; i < bytes.size() && i < name + 13; i++) {
            const auto byte = uint8_t(bytes[i]);
            if (i == name + 12)
                return (value << 8) | byte;
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0)
                return value;
        }
        return -1;
    }

    std::string folder;
};

// Play pressed on the menu, then up, down, up, down, left, right over and
// over as drags below the panel, until the board fills.
std::string seededGameInput() {
    std::string lines = "30 click 160 285\n";
    static const char* const cycle[] = {"up", "down", "up", "down", "left", "right"};
    for (int i = 0; i < kRunnerSwipes; i++)
        lines += std::to_string(80 + i * kRunnerSwipeFrames) + " swipe " + cycle[i % 6] + " 160 400\n";
    return lines;
}

TEST_F(GameRunnerPlayThroughTest, ASeededRunEndsInTheLoseWindowAndTheNextRunShowsItsBest) {
    writeInput("game.txt", seededGameInput());
    const std::string storage = file("storage");
    const RunnerResult game = runRunner(
        {"--seed", kRunnerSeed, "--frames", std::to_string(kRunnerLastFrame), "--storage", storage, "--input",
         file("game.txt"), "--png", std::to_string(kRunnerMenuFrame) + ":" + file("menu.png"), "--png",
         std::to_string(kRunnerMovesFrame) + ":" + file("moves.png"), "--png",
         std::to_string(kRunnerEndFrame) + ":" + file("end.png")},
        "C.UTF-8");
    ASSERT_EQ(game.status, 0) << game.output;
    expectRunnerReference(file("menu.png"), "menu");
    expectRunnerReference(file("moves.png"), "three-moves");
    expectRunnerReference(file("end.png"), "lose-window");

    // The reported score is read 500 ms after the end, when the last pop
    // has added its points; the best kept holds them too.
    std::smatch reported;
    ASSERT_TRUE(std::regex_search(game.output, reported, std::regex("score ([0-9]+) in \"Vantorel\"")))
        << game.output;
    EXPECT_EQ(reported[1], "164");
    EXPECT_EQ(storedBest(storage), 164);

    // The lose window over the board: its panel, and its own veil where
    // the stage's background was (the view keeps 16-bit pixels: a blend
    // lands within one 5-bit step).
    const RunnerImage end = readRunnerPng(file("end.png"));
    ASSERT_EQ(end.width, 640);
    ASSERT_EQ(end.height, 1136);
    const uint8_t* panel = end.atStage(130, 1000);
    EXPECT_EQ((std::vector<int>{panel[0], panel[1], panel[2]}), (std::vector<int>{0xBB, 0xAD, 0xA0}));
    const uint8_t* veil = end.atStage(40, 1300);
    const int loseVeil[3] = {0xEE, 0xE4, 0xDA};
    const int background[3] = {0xFA, 0xF8, 0xEF};
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(veil[c], (loseVeil[c] * 0xB0 + background[c] * (255 - 0xB0)) / 255.0, 8) << c;

    // A second process on the same storage shows that best in the panel; one
    // on an empty storage shows 0 there. Both show the score 0.
    writeInput("start.txt", "30 click 160 285\n");
    const std::vector<std::string> start{"--seed", kRunnerSeed, "--frames",
                                         "50",     "--input",   file("start.txt")};
    auto startArgs = [&](const std::string& root, const std::string& png) {
        std::vector<std::string> arguments = start;
        arguments.insert(arguments.end(), {"--storage", root, "--png", "45:" + file(png)});
        return arguments;
    };
    ASSERT_EQ(runRunner(startArgs(storage, "kept.png"), "C.UTF-8").status, 0);
    ASSERT_EQ(runRunner(startArgs(file("empty"), "fresh.png"), "C.UTF-8").status, 0);
    const RunnerImage kept = readRunnerPng(file("kept.png"));
    const RunnerImage fresh = readRunnerPng(file("fresh.png"));
    ASSERT_FALSE(kept.rgba.empty());
    ASSERT_FALSE(fresh.rgba.empty());
    EXPECT_EQ(kept.stageArea(360, 52, 180, 48), fresh.stageArea(360, 52, 180, 48));
    EXPECT_NE(kept.stageArea(560, 52, 188, 48), fresh.stageArea(560, 52, 188, 48));
    EXPECT_EQ(storedBest(storage), 164);
}

// The window closed in the middle of the seeded game: the best the panel
// showed is kept, and the next run shows it.
TEST_F(GameRunnerPlayThroughTest, AWindowClosedMidGameKeepsTheBestItShowed) {
    constexpr int kCloseFrame = 80 + 8 * kRunnerSwipeFrames;
    std::string lines = "30 click 160 285\n";
    static const char* const cycle[] = {"up", "down", "up", "down", "left", "right"};
    for (int i = 0; i < 8; i++)
        lines += std::to_string(80 + i * kRunnerSwipeFrames) + " swipe " + cycle[i % 6] + " 160 400\n";
    lines += std::to_string(kCloseFrame) + " close\n";
    writeInput("closed.txt", lines);
    const std::string storage = file("storage");
    const RunnerResult game =
        runRunner({"--seed", kRunnerSeed, "--frames", "400", "--storage", storage, "--input",
                   file("closed.txt"), "--png", std::to_string(kCloseFrame) + ":" + file("closed.png")},
                  "C.UTF-8");
    ASSERT_EQ(game.status, 0) << game.output;
    EXPECT_GT(storedBest(storage), 0);

    writeInput("start.txt", "30 click 160 285\n");
    ASSERT_EQ(runRunner({"--seed", kRunnerSeed, "--frames", "50", "--storage", storage, "--input",
                         file("start.txt"), "--png", "45:" + file("kept.png")},
                        "C.UTF-8")
                  .status,
              0);
    const RunnerImage closed = readRunnerPng(file("closed.png"));
    const RunnerImage kept = readRunnerPng(file("kept.png"));
    ASSERT_FALSE(closed.rgba.empty());
    ASSERT_FALSE(kept.rgba.empty());
    EXPECT_EQ(closed.stageArea(560, 52, 188, 48), kept.stageArea(560, 52, 188, 48)) << "the best shown";
}

TEST_F(GameRunnerPlayThroughTest, AChineseSystemGetsTheChineseMenu) {
    const std::vector<std::string> menu{"--frames",      "25",    "--storage",
                                        file("storage"), "--png", "20:" + file("menu.png")};
    ASSERT_EQ(runRunner(menu, "C.UTF-8").status, 0);
    const RunnerImage english = readRunnerPng(file("menu.png"));
    ASSERT_EQ(runRunner(menu, "zh_CN.UTF-8").status, 0);
    const RunnerImage chinese = readRunnerPng(file("menu.png"));
    ASSERT_FALSE(english.rgba.empty());
    ASSERT_FALSE(chinese.rgba.empty());
    // "WELCOME TO" becomes "欢迎来到"; the play button is artwork.
    EXPECT_NE(english.stageArea(0, 344, 768, 70), chinese.stageArea(0, 344, 768, 70));
    EXPECT_EQ(english.stageArea(214, 634, 340, 100), chinese.stageArea(214, 634, 340, 100));
}

// The board's frame and its empty squares, as the panel draws them.
constexpr uint8_t kRunnerBoardFrame[3] = {0xBB, 0xAD, 0xA0};
constexpr uint8_t kRunnerEmptySquare[3] = {0xCD, 0xC1, 0xB4};

// The runs of one colour along a row (`alongRow`) or a column of the
// image, as first and last pixel.
std::vector<std::pair<int32_t, int32_t>> colourRuns(const RunnerImage& image, bool alongRow, int32_t at,
                                                    const uint8_t (&colour)[3]) {
    std::vector<std::pair<int32_t, int32_t>> runs;
    const int32_t length = alongRow ? image.width : image.height;
    int32_t start = -1;
    for (int32_t i = 0; i <= length; i++) {
        bool same = false;
        if (i < length) {
            const size_t pixel = alongRow ? size_t(at) * size_t(image.width) + size_t(i)
                                          : size_t(i) * size_t(image.width) + size_t(at);
            const uint8_t* rgba = &image.rgba[pixel * 4];
            same = rgba[0] == colour[0] && rgba[1] == colour[1] && rgba[2] == colour[2];
        }
        if (same && start < 0)
            start = i;
        if (!same && start >= 0) {
            runs.emplace_back(start, i - 1);
            start = -1;
        }
    }
    return runs;
}

// The board where the game puts its tiles: columns 120 units apart and
// rows 160 apart from the top-left square at (204, 444), 100-unit squares,
// the frame 20 units around them, on a stage the exact fit stretches over
// the whole screen. On the 768-unit stage that leaves 184 units left of
// the frame and 84 right of it.
TEST_F(GameRunnerPlayThroughTest, TheBoardStandsWhereTheGamePutsItsTiles) {
    // Before the first two tiles show (half a second after PLAY).
    writeInput("start.txt", "30 click 160 285\n");
    ASSERT_EQ(runRunner({"--seed", kRunnerSeed, "--frames", "50", "--storage", file("storage"), "--input",
                         file("start.txt"), "--png", "45:" + file("board.png")},
                        "C.UTF-8")
                  .status,
              0);
    const RunnerImage board = readRunnerPng(file("board.png"));
    ASSERT_EQ(board.width, 640);
    ASSERT_EQ(board.height, 1136);
    const double unitsPerPixelX = kRunnerStageWidth / board.width;
    const double unitsPerPixelY = kRunnerStageHeight / board.height;
    // A row through the first squares: the frame shows left of, between
    // and right of them.
    const auto frame = colourRuns(board, true, int32_t(494 / unitsPerPixelY), kRunnerBoardFrame);
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_NEAR(frame.front().first * unitsPerPixelX, 184, 1.5 * unitsPerPixelX);
    EXPECT_NEAR((board.width - 1 - frame.back().second) * unitsPerPixelX, 84, 1.5 * unitsPerPixelX);

    // The empty squares: four a row and four a column.
    const auto columns = colourRuns(board, true, int32_t(454 / unitsPerPixelY), kRunnerEmptySquare);
    const auto rows = colourRuns(board, false, int32_t(214 / unitsPerPixelX), kRunnerEmptySquare);
    ASSERT_EQ(columns.size(), 4u);
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 4; i++) {
        // Within the squares' rounded corners' anti-aliasing: a pixel.
        EXPECT_NEAR(columns[size_t(i)].first * unitsPerPixelX, 204 + 120 * i, 1.5 * unitsPerPixelX) << i;
        EXPECT_NEAR(rows[size_t(i)].first * unitsPerPixelY, 444 + 160 * i, 1.5 * unitsPerPixelY) << i;
        EXPECT_NEAR((columns[size_t(i)].second + 1 - columns[size_t(i)].first) * unitsPerPixelX, 100,
                    2 * unitsPerPixelX)
            << i;
        EXPECT_NEAR((rows[size_t(i)].second + 1 - rows[size_t(i)].first) * unitsPerPixelY, 100,
                    2 * unitsPerPixelY)
            << i;
    }
}

// A click on the panel's OPTION button (on its label) with no key pressed
// before: the pause window opens and no focus frame is drawn, over it or
// anywhere.
TEST_F(GameRunnerPlayThroughTest, AClickOnOptionOpensThePauseWindowWithNoFocusFrame) {
    writeInput("option.txt", "30 click 160 285\n100 click 187 64\n");
    ASSERT_EQ(runRunner({"--seed", kRunnerSeed, "--frames", "140", "--storage", file("storage"), "--input",
                         file("option.txt"), "--png", "130:" + file("pause.png")},
                        "C.UTF-8")
                  .status,
              0);
    const RunnerImage pause = readRunnerPng(file("pause.png"));
    ASSERT_FALSE(pause.rgba.empty());
    const uint8_t* panel = pause.atStage(130, 900);
    EXPECT_EQ((std::vector<int>{panel[0], panel[1], panel[2]}), (std::vector<int>{0xBB, 0xAD, 0xA0}))
        << "the pause window shows";
    size_t yellow = 0;
    for (size_t i = 0; i < pause.rgba.size(); i += 4)
        yellow += pause.rgba[i] == 0xFF && pause.rgba[i + 1] == 0xFF && pause.rgba[i + 2] == 0 ? 1 : 0;
    EXPECT_EQ(yellow, 0u);
}

}  // namespace
