// A layer (blend mode layer) holding an opaque square and, over it, a disc
// drawn with the alpha blend mode whose alpha falls from opaque at its
// centre to nothing at its rim and beyond: the layer keeps the square only
// as the disc's alpha says, so outside the disc nothing of it shows. Drawn
// by the cpu mode's frame and by the gpu mode's pass, whose share of
// pixels off the cpu mode's by more than 16 stays below 1%.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "platform/ioskit/GLContext.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace alpha_layer_scene {

using display_testing::DisplayTreeTest;
using display_testing::SceneContent;
using namespace SwfGen;

constexpr int32_t kStage = 64;  // pixels, square
constexpr uint8_t kLayerBlend = 2;
constexpr uint8_t kAlphaBlend = 11;
constexpr int32_t kFourSamples = 2;

// The stage's stripe, the layer and in it the square and the disc, which
// covers the square's middle; the gpu mode's frame or the cpu mode's.
RgbaImage alphaLayerFrame(CTPlayer& player, DisplayList& list, bool gpu) {
    SceneContent content(player, 10);
    display_testing::setWhiteStage(list, kStage, kStage);
    content.place(list, list.root(), content.rect(1, 0, 24 * 20, kStage * 20, 16 * 20, 0xFF30A050), 1);
    SObject* layer = content.place(list, list.root(), content.sprite(2), 2);
    layer->setBlendMode(kLayerBlend);
    content.place(list, layer, content.rect(3, 4 * 20, 4 * 20, 56 * 20, 56 * 20, 0xFFC03020), 1);
    // A 40 px square holding a radial gradient from opaque at its centre
    // to transparent at 16 px and beyond.
    const int32_t side = 40 * 20;
    const int32_t scale = int32_t(int64_t(32 * 20) * 65536 / 32768);
    const FillStyle fill =
        FillStyle::gradient(kRadialGradient, fixedMatrix(scale, 0, 0, scale, 32 * 20, 32 * 20),
                            {{0, 0xFF000000}, {255, 0x00000000}});
    SCharacter* disc = content.define(4, SCharacter::kShape, display_testing::kTileSceneDefineShape3,
                                      display_testing::filledRectShape(12 * 20, 12 * 20, side, side, fill));
    disc->bounds = disc->edgeBounds = {12 * 20, 12 * 20 + side, 12 * 20, 12 * 20 + side};
    content.place(list, layer, disc, 2)->setBlendMode(kAlphaBlend);
    if (gpu)
        return display_testing::gpuFrameOf(list, kStage, kStage, nullptr, kFourSamples);
    return display_testing::cpuFrameOf(list, kStage, kStage);
}

class AlphaLayerSceneTest : public DisplayTreeTest {};

TEST_F(AlphaLayerSceneTest, TheAlphaDiscCutsTheLayerInBothModes) {
    RgbaImage cpu, gpu;
    withDisplayList([&](CTPlayer& player, DisplayList& list) { cpu = alphaLayerFrame(player, list, false); });
    // Outside the disc's square the layer is untouched; inside it, past
    // the rim, the square is cut away to the white stage, and at the
    // centre it stays.
    const auto at = [](const RgbaImage& image, int32_t x, int32_t y) {
        const uint8_t* p = &image.pixels[(size_t(y) * kStage + size_t(x)) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 16)
                return false;
        return true;
    };
    EXPECT_TRUE(near(at(cpu, 32, 32), 0xC03020u)) << std::hex << at(cpu, 32, 32);  // nearly the full alpha
    EXPECT_EQ(at(cpu, 14, 14), 0xFFFFFFu);
    EXPECT_EQ(at(cpu, 6, 6), 0xC03020u);
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    withDisplayList([&](CTPlayer& player, DisplayList& list) { gpu = alphaLayerFrame(player, list, true); });
    if (const char* folder = std::getenv("ALPHA_LAYER_SHOTS")) {
        writePng(std::string(folder) + "/alpha-layer-cpu.png", cpu);
        writePng(std::string(folder) + "/alpha-layer-gpu.png", gpu);
    }
    const double share = display_testing::shareOffBeyond16(cpu, gpu);
    std::printf("alpha disc in a layer: %.2f%% off the cpu mode\n", share * 100.0);
    EXPECT_LT(share, 0.01);
}

}  // namespace alpha_layer_scene
