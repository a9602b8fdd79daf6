// Every blend mode drawn by the display list's GPU render pass on Mesa and
// by the cpu mode's frame. Each mode's scene: opaque stripes on the stage
// under a sprite of that mode holding two overlapping translucent squares
// (a group: the overlap blends once), and beside them the same sprite
// inside a layer over translucent stripes, so that the mode also blends
// over pixels that are not opaque (alpha and erase cut into that layer
// only). The share of pixels whose largest channel difference exceeds 16
// stays below 1% for every mode, drawn without samples and with four.
#include <gtest/gtest.h>

#include <cstdio>

#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 40;

class GpuBlendSceneTest : public DisplayTreeTest {};

// Stripes of four colours over (x, y) pixels, 32 × 32, of the alpha.
void placeStripes(SceneContent& content, DisplayList& list, SObject* parent, uint16_t firstId, int32_t x,
                  uint32_t alpha) {
    static constexpr uint32_t kColours[4] = {0x202020, 0xD0D0D0, 0x3080E0, 0xE0C040};
    for (int32_t i = 0; i < 4; i++) {
        SCharacter* stripe =
            content.rect(uint16_t(firstId + i), 0, 0, 8 * 20, 32 * 20, alpha << 24 | kColours[size_t(i)]);
        content.place(list, parent, stripe, 1 + i, (x + 8 * i) * 20, 4 * 20);
    }
}

// A sprite of the mode holding two overlapping translucent squares.
SObject* placeBlended(SceneContent& content, DisplayList& list, SObject* parent, uint16_t firstId,
                      int32_t depth, int32_t x, uint8_t mode) {
    SObject* group = content.place(list, parent, content.sprite(firstId), depth, x * 20, 8 * 20);
    content.place(list, group, content.rect(uint16_t(firstId + 1), 0, 0, 20 * 20, 20 * 20, 0xC0E04060), 1);
    content.place(list, group,
                  content.rect(uint16_t(firstId + 2), 8 * 20, 4 * 20, 18 * 20, 20 * 20, 0xA060C0F0), 2);
    group->setBlendMode(mode);
    return group;
}

TEST_F(GpuBlendSceneTest, EveryBlendModeInGpuModeStaysNearTheCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    static const struct {
        uint8_t mode;
        const char* name;
    } kModes[] = {
        {2, "layer"},      {3, "multiply"}, {4, "screen"},     {5, "lighten"}, {6, "darken"},
        {7, "difference"}, {8, "add"},      {9, "subtract"},   {10, "invert"}, {11, "alpha"},
        {12, "erase"},     {13, "overlay"}, {14, "hardlight"},
    };
    for (const auto& each : kModes) {
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            SceneContent content(player, 10);
            list.setBackgroundColor(0xFFFFFF, -1);
            list.setStageRect({0, kWidth * 20, 0, kHeight * 20});
            list.setCamera({0, kWidth * 20, 0, kHeight * 20}, {0, kWidth, 0, kHeight}, 2,
                           StageCamera::kShowAll);
            placeStripes(content, list, list.root(), 1, 4, 0xFF);
            placeBlended(content, list, list.root(), 10, 10, 10, each.mode);
            SObject* layer = content.place(list, list.root(), content.sprite(20), 20);
            placeStripes(content, list, layer, 21, 52, 0x80);
            placeBlended(content, list, layer, 30, 10, 58, each.mode);
            layer->setBlendMode(2);

            HeadlessViewClient client(kWidth, kHeight);
            coreplayer::View view(&list, &client);
            list.render();
            list.clearPresentRects();
            const RgbaImage cpu = imageOfCanvas(client.lastContext->pixels());
            // Without samples and with four a pixel (a target that is
            // resolved, not copied).
            for (const int32_t level : {0, 2}) {
                const RgbaImage gpu = display_testing::gpuFrameOf(list, kWidth, kHeight, nullptr, level);
                const double share = display_testing::shareOffBeyond16(cpu, gpu);
                std::printf("%s, level %d: %.2f%% of the pixels differ by more than 16\n", each.name, level,
                            share * 100.0);
                EXPECT_LT(share, 0.01) << each.name << " level " << level;
            }
        });
    }
}

}  // namespace
