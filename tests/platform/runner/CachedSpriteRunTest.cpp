// A run whose stage shows a sprite cached as a bitmap ends by itself after
// its last frame, in either render mode: the collector's last sweep
// finalizes the sprite after the view and its client have gone, and the
// cached bitmap's canvas, which the client made, still unlocks then.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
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
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

// Generous for a slow machine; a run that does not end is killed there.
constexpr double kCachedRunDeadlineSeconds = 60;
// From the last frame's screenshot to the end of the process.
constexpr double kCachedRunEndSeconds = 10;
constexpr uint16_t kCachedBoxId = 1;
constexpr uint16_t kCachedSpriteId = 2;
constexpr uint16_t kCachedRunFrames = 6;

// A root SWF whose first frame places a sprite of one red box at (8, 7)
// with cacheAsBitmap (PlaceObject3), shown still for the other frames.
std::vector<uint8_t> cachedSpriteRootSwf() {
    using namespace SwfGen;
    SwfTimelineWriter root;
    root.setBackgroundColor(0xFFFFFFFF);
    RoundRect box;
    box.bounds = SRECT{0, 24 * 20, 0, 16 * 20};
    box.fill = 0xFFC04020;
    root.defineTag(kCachedBoxId, SwfTag::kDefineShape3, roundRectShapeBody(kCachedBoxId, box));
    SwfTimelineWriter sprite;
    sprite.placeObject2({.depth = 1, .characterId = kCachedBoxId, .x = 0, .y = 0, .name = ""});
    sprite.showFrame();
    sprite.end();
    root.defineSprite(kCachedSpriteId, 1, sprite);
    SwfBuffer place;
    place.ui8(0x02 | 0x04);  // has a character, has a matrix
    place.ui8(0x04);         // has cacheAsBitmap
    place.ui16(1);           // depth
    place.ui16(kCachedSpriteId);
    place.matrix(fixedMatrix(kFixedOne, 0, 0, kFixedOne, 8 * 20, 7 * 20));
    place.ui8(1);  // cached
    root.tag(SwfTag::kPlaceObject3, place);
    for (uint16_t frame = 0; frame < kCachedRunFrames; frame++)
        root.showFrame();
    root.end();
    SwfHeader header;
    header.frameSize =
        SRECT{0, shell_testing::kShapeStageWidth * 20, 0, shell_testing::kShapeStageHeight * 20};
    header.frameCount = kCachedRunFrames;
    return writeSwfFile(header, root.tags(), SwfCompression::None);
}

class CachedSpriteRunTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner-cached-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        shell_testing::writeShellBundle(root + "/Shape.app");
        const std::vector<uint8_t> swf = cachedSpriteRootSwf();
        std::ofstream(root + "/Shape.app/Shape.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // tilerunner on the bundle, headless in the render mode, with a
    // screenshot at refresh 4. The child runs without the collector's
    // stress mode: it is a program under test, not this process's heap.
    runner_testing::RunnerProcess start(const std::string& renderMode) const {
        std::vector<std::string> argv{runner_testing::tileRunnerPath(), root + "/Shape.app", "--headless"};
        argv.insert(argv.end(), {"--render-mode", renderMode, "--frames", std::to_string(kCachedRunFrames)});
        argv.insert(argv.end(), {"--storage", root + "/storage", "--png", "4:" + shot()});
        return runner_testing::RunnerProcess(argv, {"TXGC_*"}, {}, root + "/stderr.txt",
                                             runner_testing::RunnerProcess::Keep::ErrorOnly);
    }

    // Waits for the screenshot (the cached bitmap has been drawn) for at
    // most the run's deadline of real time.
    bool waitForShot(runner_testing::RunnerProcess& run) const {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kCachedRunDeadlineSeconds);
        while (!std::filesystem::exists(shot()) && !run.hasEnded()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(shot());
    }

    std::string shot() const { return root + "/cached.png"; }

    std::string root;
};

TEST_P(CachedSpriteRunTest, TheRunEndsByItselfAfterItsLastFrame) {
    const std::string mode = GetParam();
    runner_testing::RunnerProcess run = start(mode);
    ASSERT_TRUE(run.started());
    EXPECT_TRUE(waitForShot(run)) << run.output();
    EXPECT_TRUE(run.waitForEnd(kCachedRunEndSeconds)) << "the run did not end after its last frame";
    EXPECT_EQ(run.exitStatus(), 0) << run.output();
    EXPECT_NE(run.output().find("tilerunner: 6 refreshes, "), std::string::npos) << run.output();
    EXPECT_NE(run.output().find(", drawn by " + mode + "\n"), std::string::npos) << run.output();
}

INSTANTIATE_TEST_SUITE_P(RenderModes, CachedSpriteRunTest, ::testing::Values("cpu", "gpu"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
