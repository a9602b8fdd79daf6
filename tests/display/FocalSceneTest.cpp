// Focal gradients whose focal point (8.8 in the shape record) lies at or
// past 1.0, drawn by the cpu mode's frame and by the gpu mode's pass: each
// is drawn at the edge of its own side, as the largest focal point in
// range is, in both modes alike, never wrapped to the other side.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "platform/ioskit/GLContext.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace focal_scene {

using display_testing::DisplayTreeTest;
using display_testing::SceneContent;
using namespace SwfGen;

constexpr int32_t kSide = 48;  // pixels, the stage and the square

// The square filled by a focal gradient of the focal point (8.8) over the
// whole stage.
RgbaImage focalFrame(CTPlayer& player, DisplayList& list, int16_t focal, bool gpu) {
    SceneContent content(player, 10);
    display_testing::setWhiteStage(list, kSide, kSide);
    const int32_t scale = int32_t(int64_t(kSide * 20) * 65536 / 32768);
    const FillStyle fill =
        FillStyle::gradient(kFocalGradient, fixedMatrix(scale, 0, 0, scale, kSide * 10, kSide * 10),
                            {{0, 0xFFFFE040}, {128, 0xFF20A060}, {255, 0xFF202080}}, kPad, focal);
    SCharacter* c = content.define(1, SCharacter::kShape, display_testing::kTileSceneDefineShape3,
                                   display_testing::filledRectShape(0, 0, kSide * 20, kSide * 20, fill));
    c->bounds = c->edgeBounds = {0, kSide * 20, 0, kSide * 20};
    content.place(list, list.root(), c, 1);
    if (gpu)
        return display_testing::gpuFrameOf(list, kSide, kSide);
    return display_testing::cpuFrameOf(list, kSide, kSide);
}

class FocalSceneTest : public DisplayTreeTest {};

TEST_F(FocalSceneTest, AFocalPointPastOneIsDrawnAtItsOwnSideInBothModes) {
    const bool gpuToo = ioskit::GLContext::isAvailable();
    const struct {
        int16_t focal, drawnAs;
    } kCases[] = {{256, 255}, {300, 255}, {0x7FFF, 255}, {-256, -255}, {-300, -255}};
    for (const auto& c : kCases) {
        RgbaImage cpu, cpuInRange, cpuOtherSide, gpu;
        withDisplayList(
            [&](CTPlayer& player, DisplayList& list) { cpu = focalFrame(player, list, c.focal, false); });
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            cpuInRange = focalFrame(player, list, c.drawnAs, false);
        });
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            cpuOtherSide = focalFrame(player, list, int16_t(-c.drawnAs), false);
        });
        EXPECT_EQ(cpu.pixels, cpuInRange.pixels) << c.focal;
        EXPECT_GT(display_testing::shareOffBeyond16(cpu, cpuOtherSide), 0.1) << c.focal;
        if (gpuToo) {
            withDisplayList(
                [&](CTPlayer& player, DisplayList& list) { gpu = focalFrame(player, list, c.focal, true); });
            const double share = display_testing::shareOffBeyond16(cpu, gpu);
            std::printf("focal %d: %.2f%% off the cpu mode\n", c.focal, share * 100.0);
            EXPECT_LT(share, 0.01) << c.focal;
        }
    }
}

}  // namespace focal_scene
