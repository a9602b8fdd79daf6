// Drawing a bitmap core into a canvas: the direct copy and the rasterized
// quad, the translation's range, transparency from the colour transform and
// the scaled copy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "display/bitmapdraw/BitmapCoreDraw.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

// A 32-bit core whose pixel (x, y) is pixel(x, y).
std::unique_ptr<SBitmapCore> coreDrawSource(int32_t width, int32_t height, bool alpha,
                                            const std::function<uint32_t(int32_t, int32_t)>& pixel) {
    auto core = std::make_unique<SBitmapCore>();
    EXPECT_TRUE(core->setup(bm32Bit, width, height, nullptr, false, false));
    for (int32_t y = 0; y < height; y++) {
        auto* row = reinterpret_cast<uint32_t*>(core->bits() + int64_t(y) * core->rowBytes());
        for (int32_t x = 0; x < width; x++) {
            row[x] = pixel(x, y);
        }
    }
    core->setAlphaPresent(alpha);
    return core;
}

uint32_t coreDrawCheckerPixel(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8 | 0x40;
}

BitmapDrawDescription identityDescription() {
    BitmapDrawDescription description;
    description.matrix.setIdentity(MatrixForm::Float);
    return description;
}

struct CoreDrawPathCase {
    SRECT clip;
    int32_t aa;
    BitmapCoreDrawPath path;
    int32_t paintedColumns;
};

TEST(BitmapCoreDraw, AWholeBitmapAtTheIdentityIsCopiedAndAnythingElseRasterized) {
    auto core = coreDrawSource(10, 10, false, coreDrawCheckerPixel);
    const CoreDrawPathCase cases[] = {
        {{0, 10, 0, 10}, 4, BitmapCoreDrawPath::DirectCopy, 10},
        {{0, 9, 0, 10}, 4, BitmapCoreDrawPath::Rasterized, 9},
        {{0, 9, 0, 10}, 1, BitmapCoreDrawPath::Rasterized, 9},
    };
    RenderHost host;
    for (const CoreDrawPathCase& c : cases) {
        PixelCanvas canvas(12, 12, kCanvasFormat8888);
        canvas.fill32(0xFF0000FFu);
        BitmapDrawDescription description = identityDescription();
        EXPECT_EQ(drawBitmapCoreToCanvas(host, canvas, *core, description, c.clip, false, c.aa), c.path);
        for (int32_t y = 0; y < 12; y++) {
            for (int32_t x = 0; x < 12; x++) {
                const bool painted = x < c.paintedColumns && y < 10;
                ASSERT_EQ(canvas.pixel32(x, y), painted ? coreDrawCheckerPixel(x, y) : 0xFF0000FFu)
                    << x << "," << y << " clip xmax " << c.clip.xmax << " aa " << c.aa;
            }
        }
    }
}

TEST(BitmapCoreDraw, ATranslationNearTheEndOfTheRangeStaysOffTheCanvas) {
    auto core = coreDrawSource(4, 4, false, [](int32_t, int32_t) { return 0xFFFF0000u; });
    RenderHost host;
    PixelCanvas canvas(8, 8, kCanvasFormat8888);
    canvas.fill32(0xFF0000FFu);
    BitmapDrawDescription description = identityDescription();
    // 4 · 2^30 wraps to 0 in 32 bits, which would put the bitmap at the
    // origin.
    description.matrix.tx = 1 << 30;
    drawBitmapCoreToCanvas(host, canvas, *core, description, {0, 8, 0, 8}, false, 4);
    EXPECT_EQ(description.matrix.tx, (int64_t(4) << 30) / 20);
    for (uint32_t pixel : canvas.pixels32()) {
        ASSERT_EQ(pixel, 0xFF0000FFu);
    }
}

TEST(BitmapCoreDraw, AnAlphaMultiplierMakesAnOpaqueSourceBlendOverTheCanvas) {
    auto core = coreDrawSource(2, 2, false, [](int32_t, int32_t) { return 0xFFFF0000u; });
    RenderHost host;
    PixelCanvas canvas(2, 2, kCanvasFormat8888);
    canvas.fill32(0xFF0000FFu);
    BitmapDrawDescription description = identityDescription();
    description.colorTransform.alphaMultiplier = 128;
    description.colorTransform.classify();
    EXPECT_EQ(drawBitmapCoreToCanvas(host, canvas, *core, description, {0, 2, 0, 2}, false, 1),
              BitmapCoreDrawPath::Rasterized);
    // Red at alpha 128 (127 premultiplied) over the blue below.
    EXPECT_EQ(canvas.pixel32(1, 1), 0xFF7F0080u);
}

// The copy is drawn at (size + 1) / source size, unsmoothed: destination
// pixel x reads source column x · 2 / 5 of a 2-pixel source.
TEST(BitmapCoreDraw, AScaledCopyResamplesTheWholeSource) {
    PixelCanvas source(2, 2, kCanvasFormat8888);
    const uint32_t colours[4] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    for (int32_t i = 0; i < 4; i++) {
        source.setPixel32(i % 2, i / 2, colours[i]);
    }
    PixelCanvas copy(4, 4, kCanvasFormat8888);
    RenderHost host;
    drawScaledCopy(host, copy, source, 4);
    for (int32_t y = 0; y < 4; y++) {
        for (int32_t x = 0; x < 4; x++) {
            EXPECT_EQ(copy.pixel32(x, y), colours[(y * 2 / 5) * 2 + x * 2 / 5]) << x << "," << y;
        }
    }
}

}  // namespace
