// A run whose stage shows static text ends by itself after its last frame,
// and at once on a termination signal: the glyphs drawn in its frames are
// let go when the runtime is torn down, after the stage view has gone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/SwfTagCodes.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tests/platform/runner/support/RunnerProcess.h"
#include "tests/platform/runner/support/TileRunnerPath.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "tools/swfgen/SwfTextWriter.h"

namespace {

// Generous for a slow machine; a run that does not end is killed there.
constexpr double kRunDeadlineSeconds = 60;
// From the last frame's screenshot to the end of the process.
constexpr double kEndDeadlineSeconds = 10;
constexpr uint16_t kStaticTextFontId = 1;
constexpr uint16_t kStaticTextId = 2;
constexpr uint16_t kStaticTextFrames = 24;

// Square glyphs 'A' and 'B' of one em.
SwfGen::FontDefinition staticTextFont() {
    SwfGen::FontDefinition font;
    font.id = kStaticTextFontId;
    font.name = "Square";
    font.ascent = 800;
    font.descent = 200;
    const SwfGen::GlyphContour box{
        0,
        0,
        {{false, 0, 0, 1024, 0}, {false, 0, 0, 1024, -700}, {false, 0, 0, 0, -700}, {false, 0, 0, 0, 0}}};
    for (uint16_t code = 'A'; code <= 'B'; code++)
        font.glyphs.push_back({code, 1024, {0, 1024, -700, 0}, {box}});
    return font;
}

// A root SWF whose first frame places "AB" in black static text on white.
std::vector<uint8_t> staticTextRootSwf() {
    using namespace SwfGen;
    SwfBuffer tags;
    SwfBuffer background;
    background.rgb(0xFFFFFFFF);
    writeTag(tags, SwfTag::kSetBackgroundColor, background);
    writeDefineFont(tags, staticTextFont(), FontTag::DefineFont2);
    TextDefinition text;
    text.id = kStaticTextId;
    text.bounds = SRECT{0, 800, 0, 500};
    StaticTextRecord record;
    record.fontId = kStaticTextFontId;
    record.height = 300;
    record.argb = 0xFF000000;
    record.x = 40;
    record.y = 400;
    record.glyphs = {{0, 300}, {1, 300}};
    text.records = {record};
    writeDefineText(tags, text, TextTag::DefineText);
    SwfBuffer place;
    place.ui8(0x02);  // has a character
    place.ui16(1);    // depth
    place.ui16(kStaticTextId);
    writeTag(tags, SwfTag::kPlaceObject2, place);
    for (uint16_t frame = 0; frame < kStaticTextFrames; frame++)
        writeTag(tags, SwfTag::kShowFrame, SwfBuffer{});
    writeTag(tags, SwfTag::kEnd, SwfBuffer{});
    SwfHeader header;
    header.frameSize =
        SRECT{0, shell_testing::kShapeStageWidth * 20, 0, shell_testing::kShapeStageHeight * 20};
    header.frameCount = kStaticTextFrames;
    return writeSwfFile(header, tags, SwfCompression::None);
}

class StaticTextRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner-text-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        shell_testing::writeShellBundle(root + "/Shape.app");
        const std::vector<uint8_t> swf = staticTextRootSwf();
        std::ofstream(root + "/Shape.app/Shape.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // tilerunner on the bundle, headless, with a screenshot at refresh 4
    // and the extra arguments. The child runs without the collector's
    // stress mode: it is a program under test, not this process's heap.
    runner_testing::RunnerProcess start(const std::vector<std::string>& extra) const {
        std::vector<std::string> argv{runner_testing::tileRunnerPath(), root + "/Shape.app", "--headless"};
        argv.insert(argv.end(), {"--storage", root + "/storage", "--png", "4:" + shot()});
        argv.insert(argv.end(), extra.begin(), extra.end());
        return runner_testing::RunnerProcess(argv, {"TXGC_*"}, {}, root + "/stderr.txt",
                                             runner_testing::RunnerProcess::Keep::ErrorOnly);
    }

    // Waits for the screenshot (the frames have been drawn, glyphs and all)
    // for at most the run's deadline of real time: a loaded machine makes
    // every sleep run long, so the bound is the clock, not a count of them.
    bool waitForShot(runner_testing::RunnerProcess& run) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRunDeadlineSeconds);
        while (!std::filesystem::exists(shot()) && !run.hasEnded()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(shot());
    }

    std::string shot() const { return root + "/text.png"; }

    std::string root;
};

TEST_F(StaticTextRunTest, TheRunEndsByItselfAfterItsLastFrame) {
    runner_testing::RunnerProcess run = start({"--frames", "6"});
    ASSERT_TRUE(run.started());
    EXPECT_TRUE(waitForShot(run)) << run.output();
    EXPECT_TRUE(run.waitForEnd(kEndDeadlineSeconds)) << "the run did not end after its last frame";
    EXPECT_EQ(run.exitStatus(), 0) << run.output();
    EXPECT_NE(run.output().find("tilerunner: 6 refreshes, "), std::string::npos) << run.output();
    EXPECT_NE(run.output().find(", drawn by cpu\n"), std::string::npos) << run.output();
}

TEST_F(StaticTextRunTest, ATerminationSignalEndsTheRun) {
    runner_testing::RunnerProcess run = start({});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(waitForShot(run)) << run.output();
    EXPECT_TRUE(run.signal(SIGTERM));
    EXPECT_TRUE(run.waitForEnd(kEndDeadlineSeconds)) << "the run went on after the signal";
    EXPECT_EQ(run.exitStatus(), 0) << run.output();
}

}  // namespace
