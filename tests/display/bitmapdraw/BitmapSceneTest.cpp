// A stage of bitmap nodes drawn end to end through a headless view: one to
// one, doubled without and with smoothing, rotated, a translucent bitmap
// with a transparent border enlarged, and one faded by its colour
// transform. The one-to-one and unsmoothed pixels are checked by hand; the
// whole image against its reference (rotations go through libm: tolerance
// 1). RENDER_UPDATE_REFERENCES=1 rewrites the image.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "player/view/View.h"
#include "render/software/ColorTransform.h"
#include "tests/display/support/BitmapNodeScene.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::bitmapNodeCore;
using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kBitmapSceneWidth = 128;
constexpr int32_t kBitmapSceneHeight = 72;

// An opaque 8 × 8 pattern: colour steps along each axis.
uint32_t bitmapScenePattern(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(30 * x) << 16 | uint32_t(30 * y) << 8 | uint32_t(x + y < 8 ? 0xC0 : 0x20);
}

// A translucent disc with a transparent border, premultiplied.
uint32_t bitmapSceneDisc(int32_t x, int32_t y) {
    const double dx = x - 3.5, dy = y - 3.5;
    if (dx * dx + dy * dy > 9.0) {
        return 0;
    }
    return 0xC0000000u | 0x00C00000u | 0x00003000u;
}

SCharacter* bitmapSceneShape(SceneContent& content, uint16_t id, std::unique_ptr<SBitmapCore> core,
                             bool smoothing) {
    SCharacter* bitmap = content.content->createCharacter(id);
    bitmap->setKind(SCharacter::kBitmap);
    const int32_t w = core->width() * 20, h = core->height() * 20;
    bitmap->setBitmapCore(std::move(core));
    SCharacter* shape = SCharacter::create(content.content, uint16_t(id + 100), SCharacter::kBitmapShape, 255);
    shape->setShownBitmap(bitmap);
    shape->bounds = {0, w, 0, h};
    shape->edgeBounds = shape->bounds;
    shape->bitmapSettings.smoothing = smoothing;
    return shape;
}

MATRIX bitmapSceneMatrix(double scale, double degrees, int32_t x, int32_t y) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    MATRIX m;
    m.setIdentity(MatrixForm::Float);
    m.setA(scale * std::cos(r));
    m.setB(scale * std::sin(r));
    m.setC(-scale * std::sin(r));
    m.setD(scale * std::cos(r));
    m.tx = x * 20;
    m.ty = y * 20;
    return m;
}

class BitmapSceneTest : public DisplayTreeTest {};

TEST_F(BitmapSceneTest, BitmapNodesMatchTheirReference) {
    RgbaImage image;
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        HeadlessViewClient client(kBitmapSceneWidth, kBitmapSceneHeight);
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kBitmapSceneWidth * 20, 0, kBitmapSceneHeight * 20});
        list.setCamera({0, kBitmapSceneWidth * 20, 0, kBitmapSceneHeight * 20},
                       {0, kBitmapSceneWidth, 0, kBitmapSceneHeight}, 2, StageCamera::kShowAll);
        struct Placement {
            bool disc, smoothing;
            double scale, degrees;
            int32_t x, y;
        } placements[] = {
            {false, false, 1.0, 0, 4, 4},   {false, false, 2.0, 0, 16, 4}, {false, true, 2.0, 0, 36, 4},
            {false, true, 2.0, 30, 76, 2},  {true, true, 3.0, 0, 4, 32},   {false, false, 1.0, 0, 40, 40},
        };
        int32_t depth = 1;
        for (const Placement& p : placements) {
            auto core = p.disc ? bitmapNodeCore(8, 8, true, bitmapSceneDisc)
                               : bitmapNodeCore(8, 8, false, bitmapScenePattern);
            SCharacter* shape = bitmapSceneShape(content, uint16_t(depth), std::move(core), p.smoothing);
            SObject* node = content.place(list, list.root(), shape, depth, 0, 0);
            node->setMatrix(bitmapSceneMatrix(p.scale, p.degrees, p.x, p.y));
            if (depth == 6) {
                ColorTransform fade;
                fade.alphaMultiplier = 128;
                fade.classify();
                node->setColorTransform(fade);
            }
            depth++;
        }
        coreplayer::View view(&list, &client);
        list.render();
        list.clearPresentRects();
        const PixelCanvas& pixels = client.lastContext->pixels();
        for (int32_t y = 0; y < 8; y++) {
            for (int32_t x = 0; x < 8; x++) {
                ASSERT_EQ(pixels.pixel32(4 + x, 4 + y), bitmapScenePattern(x, y)) << x << "," << y;
                ASSERT_EQ(pixels.pixel32(16 + 2 * x + 1, 4 + 2 * y + 1), bitmapScenePattern(x, y)) << x << "," << y;
            }
        }
        image = imageOfCanvas(pixels);
    });
    ASSERT_EQ(image.width, kBitmapSceneWidth);
    const std::string reference = std::string(TILERUNNER_DRAWING_REFERENCES) + "/bitmaps-aa4.png";
    EXPECT_EQ(bytesOffReference(image, reference, 1), std::optional<size_t>(0)) << reference;
}

}  // namespace
