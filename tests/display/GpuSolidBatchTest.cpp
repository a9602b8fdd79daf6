// Many small solid shapes in the gpu mode, drawn by the display list's GPU
// render pass on Mesa: the render interface takes their fills into batches,
// drawn as one where nothing else comes between, and the frame matches the
// one drawn fill by fill, with and without samples, and (with samples) the
// cpu mode's within the share of pixels DESIGN §11 allows. Between the squares lie
// what ends a batch: a gradient, a sprite under a blend mode, a masked
// sprite, translucent and tinted squares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <vector>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "platform/ioskit/GLContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace gpu_solid_batch {

using display_testing::DisplayTreeTest;
using display_testing::SceneContent;
using namespace SwfGen;

constexpr int32_t kWidth = 128;
constexpr int32_t kHeight = 96;
constexpr int32_t kSquares = 240;
constexpr int32_t kFourSamples = 2;

void buildScene(DisplayList& list, SceneContent& content) {
    display_testing::setWhiteStage(list, kWidth, kHeight);
    static constexpr uint32_t kColours[6] = {0xFFEEE4DA, 0xFFF2B179, 0xFFF65E3B, 0x80306090,
                                             0xFF776E65, 0xC020A040};
    SCharacter* squares[6];
    for (int i = 0; i < 6; i++)
        squares[i] = content.rect(uint16_t(1 + i), 0, 0, 7 * 20, 7 * 20, kColours[i]);
    MATRIX ramp;
    ramp.setIdentity(MatrixForm::Fixed);
    ramp.setA(0.04);
    ramp.setD(0.04);
    ramp.tx = 600;
    ramp.ty = 600;
    SCharacter* gradient = content.define(
        7, SCharacter::kShape, display_testing::kTileSceneDefineShape3,
        display_testing::filledRectShape(0, 0, 1200, 1200,
                                         FillStyle::gradient(kLinearGradient, ramp, {{0, 0xFF0000FF}, {255, 0xFFFFFF00}})));
    gradient->bounds = gradient->edgeBounds = {0, 1200, 0, 1200};
    std::mt19937 random(5);
    const auto pick = [&](int32_t high) { return std::uniform_int_distribution<int32_t>(0, high)(random); };
    int32_t depth = 1;
    for (int32_t i = 0; i < kSquares; i++) {
        SObject* node = content.place(list, list.root(), squares[i % 6], depth++, pick((kWidth - 7) * 20),
                                      pick((kHeight - 7) * 20));
        if (i % 17 == 3) {
            ColorTransform tint;
            tint.redMultiplier = 90;
            tint.greenOffset = 60;
            tint.alphaMultiplier = 200;
            tint.classify();
            node->setColorTransform(tint);
        }
        if (i == 80)
            content.place(list, list.root(), gradient, depth++, 30 * 20, 20 * 20);
        if (i == 140) {
            SObject* blended = content.place(list, list.root(), content.sprite(8), depth++, 50 * 20, 40 * 20);
            content.place(list, blended, squares[1], 1);
            content.place(list, blended, squares[3], 2, 80, 80);
            blended->setBlendMode(3);  // multiply
        }
        if (i == 200) {
            SObject* masked = content.place(list, list.root(), content.sprite(9), depth++, 10 * 20, 50 * 20);
            for (int32_t k = 0; k < 6; k++)
                content.place(list, masked, squares[k], 1 + k, k * 100, k * 60);
            SObject* mask = content.place(list, list.root(), squares[4], depth++, 12 * 20, 52 * 20);
            masked->setMask(mask);
        }
    }
}

int largestChannelDifference(const RgbaImage& a, const RgbaImage& b) {
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size(); i++)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

class GpuSolidBatchTest : public DisplayTreeTest {};

TEST_F(GpuSolidBatchTest, BatchedSolidFillsDrawWhatFillByFillDraws) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        buildScene(list, content);
        const RgbaImage cpu = display_testing::cpuFrameOf(list, kWidth, kHeight);
        for (int32_t level : {0, kFourSamples}) {
            uint64_t batched = 0, draws = 0;
            const RgbaImage inBatches = display_testing::gpuFrameOf(
                list, kWidth, kHeight,
                [&](GLRenderInterface& ri) {
                    batched = ri.batchedSolidFills();
                    draws = ri.solidBatchDraws();
                },
                level);
            // Everything between the squares ends a batch; the squares
            // between come in few.
            EXPECT_GE(batched, uint64_t(kSquares)) << "level " << level;
            EXPECT_GT(draws, 2u) << "level " << level;
            EXPECT_LT(draws, 16u) << "level " << level;
            const RgbaImage oneByOne = display_testing::gpuFrameOf(
                list, kWidth, kHeight, nullptr, level,
                [](GLRenderInterface& ri) { ri.setSolidFillBatching(false); });
            EXPECT_LE(largestChannelDifference(inBatches, oneByOne), 2) << "level " << level;
            const double share = display_testing::shareOffBeyond16(inBatches, cpu);
            std::printf("level %d: %llu fills in %llu draws, %.4f of the pixels off the cpu mode's by more than 16\n",
                        level, static_cast<unsigned long long>(batched), static_cast<unsigned long long>(draws),
                        share);
            // Without samples the gpu mode draws no anti-aliased edges.
            if (level == kFourSamples) {
                EXPECT_LT(share, 0.01);
            }
        }
    });
}

}  // namespace gpu_solid_batch
