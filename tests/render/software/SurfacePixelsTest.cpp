#include "render/software/SurfacePixels.h"

#include <cstring>

#include <gtest/gtest.h>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/ColorTransform.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

uint32_t surfacePattern(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x + y) & 255);
}

void paintPattern(PixelCanvas& canvas) {
    for (int32_t y = 0; y < canvas.height(); y++) {
        for (int32_t x = 0; x < canvas.width(); x++) {
            canvas.setPixel32(x, y, surfacePattern(x, y));
        }
    }
}

struct SurfaceThreads {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
};

TEST(SurfacePixelsTest, BlitsOfMoreThan65536PixelsRunInBands) {
    SurfaceThreads threads;
    struct Case {
        int32_t size;
        bool banded;
    };
    for (const Case& c : {Case{300, true}, Case{256, false}}) {
        PixelCanvas source(c.size, c.size, kCanvasFormat8888),
            destination(c.size + 4, c.size, kCanvasFormat8888);
        paintPattern(source);
        BlitSource from(source);
        int before = threads.pool.jobsStarted();
        SRECT written{};
        blitCanvasRect(from, destination, {0, c.size, 0, c.size}, {4, 0}, nullptr, nullptr, false, &written,
                       &threads.pool);
        EXPECT_EQ(threads.pool.jobsStarted() > before, c.banded) << c.size;
        EXPECT_EQ(written.xmin, 4);
        EXPECT_EQ(written.xmax, c.size + 4);
        for (int32_t y : {0, c.size / 2, c.size - 1}) {
            for (int32_t x : {0, 137, c.size - 1}) {
                ASSERT_EQ(destination.pixel32(x + 4, y), surfacePattern(x, y))
                    << c.size << ": " << x << ", " << y;
            }
        }
    }
}

TEST(SurfacePixelsTest, RowKernelsByFormat) {
    struct Case {
        int32_t sourceFormat;
        bool copyMode;
        uint32_t source;       // 32-bit, or the 16-bit pixel in the low half
        uint32_t destination;  // before: opaque grey
        uint32_t result;
    };
    const Case cases[] = {
        {kCanvasFormat555, false, 0x7C1F, 0xFF808080u, 0xFFFF00FFu},        // expanded, opaque
        {1, false, 0x10203040u, 0xFF808080u, 0xFF203040u},                  // alpha set to 255
        {kCanvasFormat8888, false, 0x80400000u, 0xFF808080u, 0xFF804040u},  // blended over
        {kCanvasFormat8888, true, 0x80400000u, 0xFF808080u, 0x80400000u},   // copied
        {kCanvasFormat8888, false, 0x00000000u, 0xFF808080u, 0xFF808080u},  // alpha 0 keeps
    };
    for (const Case& c : cases) {
        PixelCanvas source(1, 1, c.sourceFormat), destination(1, 1, kCanvasFormat8888);
        if (c.sourceFormat == kCanvasFormat555) {
            ASSERT_TRUE(source.lock(nullptr, 0));
            std::memcpy(source.bits(), &c.source, 2);
            source.unlock(0);
        } else {
            source.setPixel32(0, 0, c.source);
        }
        destination.setPixel32(0, 0, c.destination);
        BlitSource from(source);
        blitCanvasRect(from, destination, {0, 1, 0, 1}, {0, 0}, nullptr, nullptr, c.copyMode, nullptr,
                       nullptr);
        EXPECT_EQ(destination.pixel32(0, 0), c.result) << c.sourceFormat << " copy " << c.copyMode;
    }
}

TEST(SurfacePixelsTest, AMaskOfAlpha128HalvesEachChannel) {
    uint32_t pixels[3] = {0xFF804020u, 0xFF804020u, 0xFF804020u};
    const uint32_t mask[3] = {0x80000000u, 0x00FFFFFFu, 0xFF000000u};
    multiplyByMaskAlpha(pixels, mask, 3);
    EXPECT_EQ(pixels[0], 0x7F402010u);
    EXPECT_EQ(pixels[1], 0u);
    EXPECT_EQ(pixels[2], 0xFF804020u);
    // Through a blit: an opaque bitmap masked by alpha 128 over transparent.
    SBitmapCore bitmap;
    ASSERT_TRUE(bitmap.setup(bm32Bit, 2, 1, nullptr, false, false));
    uint32_t opaque[2] = {0xFF804020u, 0xFF804020u};
    std::memcpy(bitmap.bits(), opaque, sizeof(opaque));
    PixelCanvas maskCanvas(4, 4, kCanvasFormat8888), destination(4, 4, kCanvasFormat8888);
    maskCanvas.fill32(0x80000000u);
    BlitSource from(bitmap);
    EXPECT_EQ(from.format(), 1);  // 32-bit without alpha
    SPOINT maskPoint{2, 3};
    blitCanvasRect(from, destination, {0, 2, 0, 1}, {1, 1}, &maskCanvas, &maskPoint, false, nullptr, nullptr);
    EXPECT_EQ(destination.pixel32(1, 1), 0x7F402010u);
    // The mask's column 3 is its last: the second pixel has no mask and is
    // cut off.
    EXPECT_EQ(destination.pixel32(2, 1), 0x7F402010u);
    EXPECT_EQ(destination.pixel32(3, 1), 0u);
}

TEST(SurfacePixelsTest, ScrollingLeftMovesRowsAndKeepsTheUncoveredStrip) {
    PixelCanvas canvas(40, 6, kCanvasFormat8888);
    paintPattern(canvas);
    scrollCanvasPixels(canvas, -10, 0, 6, 40);
    for (int32_t y = 0; y < 6; y++) {
        EXPECT_EQ(canvas.pixel32(0, y), surfacePattern(10, y));
        EXPECT_EQ(canvas.pixel32(29, y), surfacePattern(39, y));
        EXPECT_EQ(canvas.pixel32(35, y), surfacePattern(35, y));  // kept
    }
    // Down by 2 and right by 3: rows move bottom-up without smearing.
    PixelCanvas down(10, 8, kCanvasFormat8888);
    paintPattern(down);
    scrollCanvasPixels(down, 3, 2, 8, 10);
    EXPECT_EQ(down.pixel32(3, 2), surfacePattern(0, 0));
    EXPECT_EQ(down.pixel32(9, 7), surfacePattern(6, 5));
    EXPECT_EQ(down.pixel32(0, 0), surfacePattern(0, 0));
}

TEST(SurfacePixelsTest, FillsAndColourTransformsOfRectangles) {
    PixelCanvas canvas(8, 8, kCanvasFormat8888), sixteen(8, 8, kCanvasFormat555);
    fillCanvasRect(&canvas, {-2, 3, 6, 20}, 0xFF102030u);
    EXPECT_EQ(canvas.pixel32(0, 7), 0xFF102030u);
    EXPECT_EQ(canvas.pixel32(2, 6), 0xFF102030u);
    EXPECT_EQ(canvas.pixel32(3, 6), 0u);
    EXPECT_EQ(canvas.pixel32(0, 5), 0u);
    fillCanvasRect(&sixteen, {0, 8, 0, 8}, 0xFFFFFFFFu);
    EXPECT_EQ(sixteen.pixel16(4, 4), 0);

    SurfaceThreads threads;
    ColorTransform halfAlpha;
    halfAlpha.alphaMultiplier = 128;
    halfAlpha.classify();
    applyColorTransformToCanvas(&canvas, {0, 8, 6, 8}, halfAlpha, &threads.pool);
    EXPECT_EQ(canvas.pixel32(1, 6), 0x7F081018u);
    ColorTransform redUp;
    redUp.redOffset = 100;
    redUp.classify();
    applyColorTransformToCanvas(&canvas, {0, 1, 7, 8}, redUp, nullptr);
    // Red 8 at alpha 127 is 16 unpremultiplied; plus 100, premultiplied
    // again: (116 + 116 · 127) >> 8.
    EXPECT_EQ(canvas.pixel32(0, 7), 0x7F3A1018u);
    EXPECT_EQ(canvas.pixel32(1, 7), 0x7F081018u);
}

}  // namespace
