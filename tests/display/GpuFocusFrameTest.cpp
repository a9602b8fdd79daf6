// The focus frame in gpu mode: three pixels wide inside its owner's area,
// yellow, where cpu mode draws it; none without a tracker holding the
// owner.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/DisplayList.h"
#include "display/SObject.h"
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
using GpuFocusFrameTest = DisplayTreeTest;

constexpr int32_t kSize = 48;

TEST_F(GpuFocusFrameTest, TheFrameIsDrawnInsideItsOwnerAsInCpuMode) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    for (const bool tracked : {true, false}) {
        withDisplayList([tracked](CTPlayer& player, DisplayList& list) {
            SceneContent content(player, 10);
            list.setBackgroundColor(0xFFFFFF, -1);
            list.setStageRect({0, kSize * 20, 0, kSize * 20});
            list.setCamera({0, kSize * 20, 0, kSize * 20}, {0, kSize, 0, kSize}, 2, StageCamera::kShowAll);
            SObject* owner = content.place(list, list.root(), content.rect(1, 0, 0, 24 * 20, 20 * 20, 0xFF2050A0),
                                           1, 10 * 20, 12 * 20);
            if (tracked)
                list.trackButton(owner, false, false);
            HeadlessViewClient client(kSize, kSize);
            coreplayer::View view(&list, &client);
            list.setFocusRect(owner, list.surfaceBoundsOf(owner));
            list.render();
            list.clearPresentRects();
            const RgbaImage cpu = imageOfCanvas(client.lastContext->pixels());
            const RgbaImage gpu = display_testing::gpuFrameOf(list, kSize, kSize);
            const auto at = [](const RgbaImage& image, int32_t x, int32_t y) {
                const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
                return uint32_t(image.pixels[i]) << 16 | uint32_t(image.pixels[i + 1]) << 8 | image.pixels[i + 2];
            };
            const uint32_t frame = tracked ? 0xFFFF00u : 0x2050A0u;
            // The owner covers pixels 10..34 across and 12..32 down.
            const struct {
                int32_t x, y;
                uint32_t colour;
            } probes[] = {{10, 20, frame}, {12, 20, frame}, {13, 20, 0x2050A0u}, {33, 20, frame},
                          {30, 20, 0x2050A0u}, {20, 12, frame}, {20, 15, 0x2050A0u}, {20, 31, frame},
                          {9, 20, 0xFFFFFFu}};
            for (const auto& p : probes) {
                EXPECT_EQ(at(gpu, p.x, p.y), p.colour) << tracked << " at " << p.x << ", " << p.y;
                EXPECT_EQ(at(cpu, p.x, p.y), p.colour) << tracked << " at " << p.x << ", " << p.y;
            }
            EXPECT_EQ(display_testing::shareOffBeyond16(cpu, gpu), 0.0) << tracked;
        });
    }
}

}  // namespace
