#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tests/display/support/ShapeDrawing.h"

namespace {

using namespace SwfGen;

// An opaque 32-bit bitmap whose pixel (x, y) is colourAt(x, y).
void fillBitmapCore(SBitmapCore& core, int32_t width, int32_t height,
                    const std::function<uint32_t(int32_t, int32_t)>& colourAt) {
    ASSERT_TRUE(core.setup(bm32Bit, width, height, nullptr, false, false));
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            uint32_t argb = colourAt(x, y);
            std::memcpy(core.bits() + y * core.rowBytes() + 4 * x, &argb, 4);
        }
    }
}

// A rectangle of pixels [x0, x1) × [y0, y1) filled with the style (shape
// units are sub-pixels, kShapeAa to a pixel).
std::vector<uint8_t> bitmapRectangle(const FillStyle& fill, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    SwfBuffer b;
    writeFillStyles(b, {fill}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{x0 * kShapeAa, y0 * kShapeAa}, .fill1 = 1});
    w.line((x1 - x0) * kShapeAa, 0);
    w.line(0, (y1 - y0) * kShapeAa);
    w.line((x0 - x1) * kShapeAa, 0);
    w.line(0, (y0 - y1) * kShapeAa);
    w.end();
    return b.bytes();
}

// Bitmap pixels to sub-pixels: `pixels` destination pixels a bitmap pixel,
// the bitmap's top-left corner at pixel (x, y).
MATRIX bitmapPlacement(int32_t pixels, int32_t x, int32_t y) {
    return fixedMatrix(pixels * kShapeAa * kFixedOne, 0, 0, pixels * kShapeAa * kFixedOne, x * kShapeAa,
                       y * kShapeAa);
}

uint32_t stripeColour(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 60) << 8 | 0x10;
}

TEST(BitmapFillsTest, ARepeatingFillTilesItsBitmapAcrossEverySeam) {
    SBitmapCore bitmap;
    fillBitmapCore(bitmap, 5, 3, stripeColour);
    // Repeating, with and without smoothing asked for: one to one at whole
    // pixels smooths nothing, and the copies end their chunks at the seams.
    for (uint8_t type : {uint8_t(0x40), uint8_t(0x42)}) {
        ShapeDrawing d;
        d.content.bitmaps = {{4, &bitmap}};
        ASSERT_TRUE(
            d.draw(bitmapRectangle(FillStyle::bitmap(4, bitmapPlacement(1, 2, 0), type), 0, 0, 31, 8)));
        for (int32_t y = 0; y < 8; y++) {
            for (int32_t x = 0; x < 31; x++) {
                ASSERT_EQ(d.at(x, y), stripeColour((x + 3) % 5, y % 3))
                    << int(type) << " at " << x << ", " << y;
            }
        }
        EXPECT_EQ(d.at(31, 0), 0xFFFFFFFFu);
        EXPECT_EQ(d.node.colours->bitmapFill()->sampler.sampleFlags & kSampleSmooth, 0);
    }
}

TEST(BitmapFillsTest, AScaleWithinFifteenOfOneIsNotSmoothed) {
    // Black and white columns, wide enough for the scale to move the samples
    // off the columns' centres.
    SBitmapCore columns;
    fillBitmapCore(columns, 240, 2, [](int32_t x, int32_t) { return x & 1 ? 0xFFFFFFFFu : 0xFF000000u; });
    struct Case {
        int32_t forwardScale;  // destination pixels per bitmap pixel, 16.16
        int32_t inverseScale;  // what the fill's inverse comes to
        bool smoothed;
    };
    for (const Case& c : {Case{65542, 65530, false}, Case{65552, 65520, true}}) {
        ShapeDrawing d(240, 2);
        d.content.bitmaps = {{2, &columns}};
        MATRIX placement = fixedMatrix(c.forwardScale * kShapeAa, 0, 0, c.forwardScale * kShapeAa, 0, 0);
        ASSERT_TRUE(d.draw(bitmapRectangle(FillStyle::bitmap(2, placement, 0x41), 0, 0, 240, 2)));
        const RBitmapFill& fill = *d.node.colours->bitmapFill();
        ASSERT_EQ(fill.inverse.a.fixed, c.inverseScale);
        EXPECT_EQ((fill.sampler.sampleFlags & kSampleSmooth) != 0, c.smoothed);
        bool blended = false;
        for (int32_t x = 0; x < 240; x++) {
            blended |= d.at(x, 1) != 0xFFFFFFFFu && d.at(x, 1) != 0xFF000000u;
        }
        EXPECT_EQ(blended, c.smoothed) << c.inverseScale;
    }
}

TEST(BitmapFillsTest, AClampedSmoothedRunStartingLeftOfItsBitmapClampsItsFirstPixels) {
    SBitmapCore stripes;
    fillBitmapCore(stripes, 4, 2, [](int32_t x, int32_t) { return stripeColour(x, 0); });
    ShapeDrawing d;
    d.content.bitmaps = {{9, &stripes}};
    // Twice the size from pixel 10: the bitmap spans pixels 10 to 18.
    ASSERT_TRUE(d.draw(bitmapRectangle(FillStyle::bitmap(9, bitmapPlacement(2, 10, 0), 0x41), 2, 0, 26, 4)));
    ASSERT_NE(d.node.colours->bitmapFill()->sampler.sampleFlags & kSampleSmooth, 0);
    for (int32_t x = 2; x <= 10; x++) {
        EXPECT_EQ(d.at(x, 1), stripeColour(0, 0)) << x;
    }
    // Pixel 11 samples a quarter of the way to column 1, pixel 12 three
    // quarters.
    uint32_t red0 = (stripeColour(0, 0) >> 16) & 255, red1 = (stripeColour(1, 0) >> 16) & 255;
    EXPECT_NEAR(int((d.at(11, 1) >> 16) & 255), int(red0 + (red1 - red0) / 4), 1);
    EXPECT_NEAR(int((d.at(12, 1) >> 16) & 255), int(red0 + (red1 - red0) * 3 / 4), 1);
    for (int32_t x = 17; x < 26; x++) {
        EXPECT_EQ(d.at(x, 1), stripeColour(3, 0)) << x;
    }
}

}  // namespace

namespace {

TEST(BitmapFillsTest, ATranslucentBitmapDrawnOneToOneCompositesItsPixelsOverTheBackground) {
    SBitmapCore glass;
    // Premultiplied: alpha 0, 128 and 255 in turn.
    fillBitmapCore(glass, 3, 1, [](int32_t x, int32_t) {
        const uint32_t pixels[3] = {0x00000000u, 0x80400020u, 0xFF0000FFu};
        return pixels[x];
    });
    glass.setAlphaPresent(true);
    // Three pixels wide the run lies inside the bitmap and is composited
    // straight from its row; six pixels wide it repeats and is sampled.
    for (int32_t width : {3, 6}) {
        ShapeDrawing d;
        d.content.bitmaps = {{6, &glass}};
        ASSERT_TRUE(d.draw(
            bitmapRectangle(FillStyle::bitmap(6, bitmapPlacement(1, 4, 2), 0x40), 4, 2, 4 + width, 3)));
        EXPECT_FALSE(d.node.colours->isOpaque());
        for (int32_t x = 4; x < 4 + width; x++) {
            // Over white: c + 255 · (256 − a) >> 8.
            const uint32_t expected[3] = {0xFFFFFFFFu, 0xFFBF7F9Fu, 0xFF0000FFu};
            EXPECT_EQ(d.at(x, 2), expected[(x - 4) % 3]) << width << " at " << x;
        }
    }
}

}  // namespace
