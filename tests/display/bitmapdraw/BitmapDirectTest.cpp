// Bitmap nodes copied straight into the canvas: when the copy is taken,
// where pixel snapping puts it, what it does to the shapes queued below,
// and the same bytes as the rasterized fill.
#include <gtest/gtest.h>

#include <vector>

#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/TileScene.h"

namespace {

using display_testing::BitmapNodeScene;
using display_testing::bitmapNodeCore;
using display_testing::DisplayTreeTest;

class BitmapDirectTest : public DisplayTreeTest {};

uint32_t directPattern(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(40 * x) << 16 | uint32_t(40 * y) << 8 | 0x80;
}

MATRIX directPlacement(double scale, int32_t tx, int32_t ty) {
    MATRIX m;
    m.setIdentity(MatrixForm::Float);
    m.setA(scale);
    m.setD(scale);
    m.tx = tx;
    m.ty = ty;
    return m;
}

struct DirectCase {
    double scale;
    int32_t tx;  // twips; 5 twips are a sub-pixel at AA 4
    uint32_t snapping;
    bool copied;
    int32_t column;  // where the bitmap's first column lands
};

TEST_F(BitmapDirectTest, OnlyOneToOneAtWholePixelsIsCopied) {
    const DirectCase cases[] = {
        {1.0, 40, 2, true, 2},
        {1.0 + 0.000152 * 5, 40, 2, true, 2},  // within 5/32768 of one pixel per pixel
        {1.0 + 0.0002 * 5, 40, 2, false, 2},
        {1.0, 30, 1, true, 2},   // 6 sub-pixels snap to 8
        {1.0, 25, 1, true, 1},   // 5 to 4
        {1.0, 30, 0, false, 1},  // never snapped: not on a whole pixel
    };
    for (const DirectCase& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            BitmapNodeScene scene(player, list, 4, 12, 6);
            SCharacter* shape = scene.bitmapShape(1, bitmapNodeCore(4, 4, false, directPattern));
            shape->bitmapSettings.pixelSnapping = c.snapping;
            SObject* node = scene.place(shape, 1, directPlacement(c.scale, c.tx, 0));
            scene.begin();
            const bool copied = scene.drawDirect(*node);
            if (!copied) {
                scene.queue(*node);
            }
            scene.end();
            EXPECT_EQ(copied, c.copied) << c.scale << " " << c.tx;
            if (copied) {
                for (int32_t x = 0; x < 4; x++) {
                    EXPECT_EQ(scene.canvas.pixel32(c.column + x, 1), directPattern(x, 1)) << c.tx;
                }
            }
        });
    }
}

TEST_F(BitmapDirectTest, AnOpaqueBitmapOverTheWholeAreaDropsWhatLiesBelow) {
    for (bool covering : {true, false}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            BitmapNodeScene scene(player, list, 4, 8, 8);
            display_testing::SceneContent shapes(player, 10);
            SObject* below = shapes.place(list, list.root(), shapes.rect(7, 0, 0, 160, 160, 0xFFFF0000), 1);
            below->setRenderSurface(scene.surface.get());
            const int32_t side = covering ? 8 : 4;
            SCharacter* shape = scene.bitmapShape(1, bitmapNodeCore(side, side, false, directPattern));
            SObject* node = scene.place(shape, 2, directPlacement(1.0, 0, 0));
            scene.begin();
            scene.queue(*below);
            EXPECT_TRUE(scene.drawDirect(*node));
            // Dropped: the red square below is never painted; else it was
            // painted first and the bitmap lies over it.
            EXPECT_EQ(scene.surface->rasterizer.preserveDestination(), true);
            scene.end();
            EXPECT_EQ(scene.canvas.pixel32(1, 1), directPattern(1, 1));
            EXPECT_EQ(scene.canvas.pixel32(6, 6), covering ? directPattern(6, 6) : 0xFFFF0000u);
            below->freeRenderCache();
            below->setRenderSurface(nullptr);
        });
    }
}

TEST_F(BitmapDirectTest, TheCopyPaintsTheRasterizedFillsBytes) {
    std::vector<uint32_t> painted[2];
    for (int direct = 0; direct < 2; direct++) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            BitmapNodeScene scene(player, list, 4, 16, 12);
            const bool alpha[2] = {false, true};
            SObject* nodes[2];
            for (int i = 0; i < 2; i++) {
                auto core = bitmapNodeCore(5, 3, alpha[i], [i](int32_t x, int32_t y) {
                    uint32_t a = i == 0 ? 255u : uint32_t(60 + 40 * x);
                    return a << 24 | (a * uint32_t(x + 1) / 6) << 16 | (a * uint32_t(y + 1) / 4) << 8;
                });
                nodes[i] = scene.place(scene.bitmapShape(uint16_t(1 + i), std::move(core)), 1 + i,
                                       directPlacement(1.0, 20 * (1 + 6 * i), 20 * (2 + 3 * i)));
            }
            scene.begin();
            for (SObject* node : nodes) {
                if (direct == 0 || !scene.drawDirect(*node)) {
                    scene.queue(*node);
                }
            }
            scene.end();
            painted[direct] = scene.canvas.pixels32();
        });
    }
    EXPECT_EQ(painted[0], painted[1]);
}

TEST_F(BitmapDirectTest, ABitmapWithoutItsPixelsYetIsLeftToTheGeneralPath) {
    withDisplayList([&](CorePlayer& player, DisplayList& list) {
        BitmapNodeScene scene(player, list, 4, 8, 8);
        auto core = bitmapNodeCore(4, 4, false, directPattern);
        core->purge(true);
        SObject* node = scene.place(scene.bitmapShape(1, std::move(core)), 1, directPlacement(1.0, 0, 0));
        scene.begin();
        EXPECT_FALSE(scene.drawDirect(*node));
        scene.end();
    });
}

}  // namespace
