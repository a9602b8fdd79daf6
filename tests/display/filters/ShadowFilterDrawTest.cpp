// The drop-shadow family drawn: bounds, offsets, knockout, bevel sides,
// the gradient ramp, and the same bytes whether bands of every banded kind
// run on one thread or several.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "content/parsing/SwfStreamParser.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterChain.h"
#include "display/filters/FilterList.h"
#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

Canvas* makeShadowTestCanvas(int32_t width, int32_t height, int32_t format, uint32_t) {
    return new PixelCanvas(width, height, format);
}

// A filter's output for a whole source canvas, addressed by source
// position as the filter chain lays it out (the output at the canvas
// origin).
struct ShadowOutput {
    ShadowOutput(const DisplayFilter& filter, PixelCanvas& source, RenderThreadPool* threads = nullptr) {
        const SRECT whole{0, source.width(), 0, source.height()};
        filter.calcBounds(whole, whole, bounds, 1, {});
        canvas = std::make_unique<PixelCanvas>(bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin,
                                               kCanvasFormat8888);
        FilterContext context;
        context.threads = threads;
        context.makeCanvas = makeShadowTestCanvas;
        EXPECT_TRUE(filter.applyFilter(&source, whole, canvas.get(), bounds, whole, {}, context));
    }
    uint32_t at(int32_t x, int32_t y) const {
        if (x < bounds.xmin || x >= bounds.xmax || y < bounds.ymin || y >= bounds.ymax)
            return 0;
        return canvas->pixel32(x - bounds.xmin, y - bounds.ymin);
    }
    SRECT bounds;
    std::unique_ptr<PixelCanvas> canvas;
};

// An opaque square from 6 to 14 on a 20 × 20 transparent canvas.
std::unique_ptr<PixelCanvas> squareCanvas(uint32_t colour = 0xFF808080) {
    auto canvas = std::make_unique<PixelCanvas>(20, 20, kCanvasFormat8888);
    for (int32_t y = 6; y < 14; y++)
        for (int32_t x = 6; x < 14; x++)
            canvas->setPixel32(x, y, colour);
    return canvas;
}

TEST(ShadowFilterDrawTest, BoundsFollowTheOffsetTheBlurAndTheInnerFlag) {
    DropShadowFilter shadow;
    GlowFilter glow;
    BevelFilter bevel;
    struct BoundsCase {
        const DisplayFilter* filter;
        SRECT object;
        SRECT expected;
    };
    const BoundsCase cases[] = {
        {&shadow, {0, 100, 0, 100}, {0, 104, 0, 104}},
        {&glow, {0, 100, 0, 100}, {-4, 104, -4, 104}},
        {&bevel, {10, 50, 10, 50}, {10, 50, 10, 50}},
    };
    for (const BoundsCase& c : cases) {
        SRECT out;
        c.filter->calcBounds(c.object, {0, 100, 0, 100}, out, 1, {});
        EXPECT_TRUE(srectNearlyEqual(out, c.expected, 0))
            << c.filter->scriptClassName() << " " << out.xmin << " " << out.xmax << " " << out.ymin << " "
            << out.ymax;
    }
}

TEST(ShadowFilterDrawTest, ADistanceOfFourMovesTheBlurredAlphaFourPixelsRight) {
    auto source = squareCanvas();
    DropShadowFilter near, far;
    near.compositeSource = far.compositeSource = 0;
    near.angle = far.angle = 0;
    near.distance = 0;
    far.distance = 4;
    const ShadowOutput at0(near, *source), at4(far, *source);
    int32_t lit = 0;
    for (int32_t y = -4; y < 24; y++) {
        for (int32_t x = -4; x < 28; x++) {
            ASSERT_EQ(at4.at(x, y), at0.at(x - 4, y)) << x << "," << y;
            lit += at0.at(x, y) != 0;
        }
    }
    EXPECT_GT(lit, 64) << "the blur spreads the square";
}

TEST(ShadowFilterDrawTest, AHalfPixelOffsetAveragesTwoNeighbours) {
    auto source = squareCanvas();
    DropShadowFilter shadow;
    shadow.compositeSource = 0;
    shadow.quality = 0;
    shadow.angle = 0;
    shadow.distance = 0.5;
    const ShadowOutput out(shadow, *source);
    EXPECT_EQ(out.at(6, 10), 0x7F000000u);
    EXPECT_EQ(out.at(10, 10), 0xFF000000u);
    EXPECT_EQ(out.at(14, 10), 0x7F000000u);
    EXPECT_EQ(out.at(15, 10), 0u);
}

TEST(ShadowFilterDrawTest, AKnockoutGlowLeavesTheSquareTransparent) {
    auto source = squareCanvas();
    GlowFilter glow;
    glow.knockout = 1;
    const ShadowOutput out(glow, *source);
    EXPECT_EQ(out.at(10, 10), 0u);
    EXPECT_EQ(out.at(6, 6), 0u);
    EXPECT_GT(out.at(5, 10) >> 24, 0x80u);
    // The glow's red at the glow's alpha.
    EXPECT_EQ(out.at(5, 10) & 0xFFFF, 0u);
    EXPECT_EQ((out.at(5, 10) >> 16) & 255, out.at(5, 10) >> 24);
}

TEST(ShadowFilterDrawTest, TheDefaultBevelLightsTopAndLeftAndShadesBottomAndRight) {
    auto source = squareCanvas();
    BevelFilter bevel;
    const ShadowOutput out(bevel, *source);
    EXPECT_TRUE(srectNearlyEqual(out.bounds, {0, 20, 0, 20}, 0));
    const uint32_t topLeft = out.at(6, 6), bottomRight = out.at(13, 13);
    EXPECT_GT(topLeft & 255, 0x80u) << std::hex << topLeft;
    EXPECT_LT(bottomRight & 255, 0x80u) << std::hex << bottomRight;
    EXPECT_EQ(topLeft >> 24, 255u);
    EXPECT_EQ(out.at(3, 3), 0u) << "an inner bevel draws nothing outside";
}

TEST(ShadowFilterDrawTest, AGradientBevelMapsValuesOntoItsRamp) {
    GradientFilter bevel(true);
    bevel.colorCount = 3;
    const uint8_t ratios[] = {0, 128, 255};
    const uint32_t colors[] = {0xFFFF0000, 0x8000FF00, 0xFF0000FF};
    std::copy(std::begin(ratios), std::end(ratios), bevel.ratios);
    std::copy(std::begin(colors), std::end(colors), bevel.colors);
    bevel.rebuildRamp();
    EXPECT_EQ(bevel.ramp[0], 0xFFFF0000u);
    EXPECT_EQ(bevel.ramp[128], 0x80008000u);  // 255 · (128 + 1) >> 8
    EXPECT_EQ(bevel.ramp[64], 0xBF5F5F00u);   // halfway: 191, 127, 127, 0, then 127 · 192 >> 8
    EXPECT_EQ(bevel.ramp[255], 0xFF0000FFu);
    EXPECT_EQ(bevel.colorOfValue(-255, 0, 0), bevel.ramp[0]);
    EXPECT_EQ(bevel.colorOfValue(0, 0, 0), bevel.ramp[128]);
    EXPECT_EQ(bevel.colorOfValue(255, 0, 0), bevel.ramp[255]);
}

TEST(ShadowFilterDrawTest, BandsOnSeveralThreadsGiveTheBytesOfOne) {
    PixelCanvas source{90, 70, kCanvasFormat8888};
    uint32_t seed = 7;
    source.fill32With([&] {
        seed = seed * 1103515245 + 12345;
        const uint32_t alpha = (seed >> 16) & 255;
        return alpha << 24 | (alpha / 2) << 16 | (alpha / 3);
    });
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    DropShadowFilter shadow;
    BevelFilter bevel;
    bevel.inner = 0;
    bevel.onTop = 1;
    ConvolutionFilter sharpen;
    sharpen.resize(3, 3);
    const float weights[] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    std::copy(std::begin(weights), std::end(weights), sharpen.matrix.get());
    ColorMatrixFilter swap;
    const float rows[] = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    std::copy(std::begin(rows), std::end(rows), swap.matrix);
    swap.prepare();
    for (const DisplayFilter* filter :
         {static_cast<const DisplayFilter*>(&shadow), static_cast<const DisplayFilter*>(&bevel),
          static_cast<const DisplayFilter*>(&sharpen), static_cast<const DisplayFilter*>(&swap)}) {
        const ShadowOutput alone(*filter, source), banded(*filter, source, &pool);
        EXPECT_EQ(alone.canvas->pixels32(), banded.canvas->pixels32()) << filter->scriptClassName();
    }
    EXPECT_GT(pool.jobsStarted(), 0);
}

// FNV-1a of a canvas's pixels, row by row.
uint64_t pixelHash(const PixelCanvas& canvas) {
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t pixel : canvas.pixels32()) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 255;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// A 48 × 48 premultiplied canvas of varied alphas, from a seed.
std::unique_ptr<PixelCanvas> variedCanvas(uint32_t seed, int32_t format = kCanvasFormat8888) {
    auto canvas = std::make_unique<PixelCanvas>(48, 48, format);
    canvas->fill32With([&] {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t alpha = format == kCanvasFormat8888 ? seed >> 24 : 255;
        return alpha << 24 | ((seed >> 8) & 255) * alpha / 255 << 16 |
               ((seed >> 16) & 255) * alpha / 255 << 8 | (seed & 255) * alpha / 255;
    });
    return canvas;
}

// The hash of a filter list drawn at a scale onto a canvas of its bounds.
uint64_t drawnListHash(const FilterList& list, PixelCanvas& source, FilterScale scale) {
    const SRECT whole{0, source.width(), 0, source.height()};
    const SRECT bounds = filterChainBounds(list, whole, whole, 1, scale);
    PixelCanvas final{bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin, kCanvasFormat8888};
    FilterContext context;
    context.makeCanvas = makeShadowTestCanvas;
    EXPECT_TRUE(applyFilterChain(list, source, source.width(), source.height(), final, scale, context));
    return pixelHash(final);
}

// Blurs past the box's cap of 254 pad the alpha plane far beyond what its
// passes can carry into the output. Each case's bytes were drawn with the
// whole padded plane blurred; the plane cut to the reach of the passes
// draws the same.
TEST(ShadowFilterDrawTest, APlaneCutToTheReachOfTheBlurDrawsTheBytesOfTheWholePlane) {
    // A shadow record with inner and knockout set and 31 passes, blurs of
    // 63.5 × 253 at a scale of 2 × 5: a plane of 1943 × 18967 samples for
    // an output of 48 × 48.
    {
        const uint8_t record[] = {0x01, 0x00, 0x00, 0x04, 0x00, 0xf5, 0xc8, 0x80,
                                  0x3f, 0x00, 0x00, 0x00, 0xfd, 0x00, 0xff};
        std::vector<uint8_t> bytes(std::begin(record), std::end(record));
        SwfStreamParser in;
        in.attach(bytes.data(), 0, int32_t(bytes.size()));
        in.end = int32_t(bytes.size());
        FilterList list;
        list.readFromStream(in);
        ASSERT_EQ(list.count(), 1);
        auto source = variedCanvas(17 * 2654435761u);
        EXPECT_EQ(drawnListHash(list, *source, {2.0, 5.0}), 0xF3FB6A6DEB5AF325ull) << "the record";
    }
    DropShadowFilter outer;
    outer.blurX = 40;
    outer.blurY = 100;
    outer.quality = 2;
    outer.distance = 7.3;
    DropShadowFilter innerKnockout;
    innerKnockout.blurX = innerKnockout.blurY = 254;
    innerKnockout.inner = innerKnockout.knockout = 1;
    GlowFilter glow;
    glow.blurX = 1;
    glow.blurY = 120;
    glow.quality = 3;
    BevelFilter bevel;
    bevel.blurX = bevel.blurY = 90;
    bevel.quality = 2;
    bevel.distance = 30;
    bevel.angle = 1;
    GradientFilter gradientBevel(true);
    GradientFilter gradientGlow(false);
    for (GradientFilter* gradient : {&gradientBevel, &gradientGlow}) {
        gradient->colorCount = 3;
        const uint8_t ratios[] = {0, 128, 255};
        const uint32_t colors[] = {0xFFFF0000, 0x8000FF00, 0xFF0000FF};
        std::copy(std::begin(ratios), std::end(ratios), gradient->ratios);
        std::copy(std::begin(colors), std::end(colors), gradient->colors);
        gradient->rebuildRamp();
        gradient->blurX = gradient->blurY = 70;
        gradient->quality = 3;
    }
    gradientBevel.distance = -12;
    gradientGlow.inner = 1;
    // Offsets far apart: a plane around each.
    BevelFilter farBevel;
    farBevel.inner = 1;
    farBevel.blurX = farBevel.blurY = 300;
    farBevel.quality = 2;
    farBevel.distance = 200;
    farBevel.angle = 0.7;
    const struct {
        const DisplayFilter* filter;
        FilterScale scale;
        int32_t format;
        uint64_t hash;
    } cases[] = {
        {&outer, {3.0, 8.0}, kCanvasFormat8888, 0x13316F7B0B7AAAD4ull},
        {&innerKnockout, {1.0, 1.0}, kCanvasFormat8888, 0x6B20DE455F2B14C1ull},
        {&glow, {1.0, 4.0}, kCanvasFormatOpaque8888, 0x36D2BFCDDD4C3934ull},
        {&bevel, {4.0, 4.0}, kCanvasFormat8888, 0x6A3938C6981B600Dull},
        {&gradientBevel, {5.0, 3.0}, kCanvasFormat8888, 0xAEF1E04A432680C7ull},
        {&gradientGlow, {6.0, 6.0}, kCanvasFormat8888, 0xE6A3940C6D7FAC60ull},
        {&farBevel, {1.0, 1.0}, kCanvasFormat8888, 0x067566636B1403ABull},
    };
    uint32_t seed = 3;
    for (const auto& c : cases) {
        FilterList list;
        list.append(c.filter->clone());
        auto source = variedCanvas(seed++, c.format);
        EXPECT_EQ(drawnListHash(list, *source, c.scale), c.hash) << c.filter->scriptClassName();
    }
}

}  // namespace
