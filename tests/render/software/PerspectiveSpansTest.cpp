// Perspective bitmap spans: wrapping and clamping at the bitmap's edges,
// nearest and bilinear samples, 16-bit sources, spans that are not a
// multiple of four, a mapping set up from a triangle, and the vector
// kernel of nearest clamped samples against the portable one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/kernels/PerspectiveSpans.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

// With W = 1 the refined reciprocal is 1 - 2^-18 or so: a U of s + 1 gives
// the 16.16 position s for the positions used here.
PerspectiveSpanState stateAt(int32_t s, int32_t t, int32_t limitU, int32_t limitV) {
    PerspectiveSpanState state{};
    state.u = float(s + 1);
    state.v = float(t + 1);
    state.w = 1.0f;
    state.limitU = limitU;
    state.limitV = limitV;
    return state;
}

// A 4 × 2 bitmap: red steps along the row, green marks the second row.
struct PerspectiveBitmap {
    uint32_t pixels[8];
    PerspectiveBitmap() {
        for (int32_t i = 0; i < 8; i++) {
            pixels[i] = 0xFF000000u | uint32_t(0x40 * (i % 4)) << 16 | uint32_t(i / 4 ? 0xFF : 0) << 8;
        }
    }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(pixels); }
    uint32_t at(int32_t column, int32_t row) const { return pixels[row * 4 + column]; }
};

struct PerspectiveSampleCase {
    int32_t s, t;
    bool repeat;
    int32_t column, row;
};

TEST(PerspectiveSpans, NearestSamplesWrapOrClampAtTheEdges) {
    const PerspectiveBitmap bitmap;
    const PerspectiveSampleCase cases[] = {
        {65536, 0, true, 0, 0},             // 1.0 wraps to the first column
        {65535, 0, true, 3, 0},             // just below 1.0: the last column
        {65536 + 32768, 65535, true, 1, 1},  // half way: 0.5 · 3, halves down
        {-5 * 65536, 0, false, 0, 0},        // clamped left
        {9 * 65536, 9 * 65536, false, 3, 1},  // clamped right and down
        {2 * 65536 + 0x7FFF, 0, false, 2, 0},  // rounded half down
        {2 * 65536 + 0x8001, 0, false, 3, 0},
    };
    for (const PerspectiveSampleCase& c : cases) {
        const int32_t limitU = c.repeat ? 3 : 3 * 65536 - 1, limitV = c.repeat ? 1 : 65536 - 1;
        PerspectiveSpanState state = stateAt(c.s, c.t, limitU, limitV);
        SpanPixel out;
        perspectiveSpan32(state, bitmap.bytes(), 16, 1, &out, false, c.repeat);
        EXPECT_EQ(out.toArgb(), bitmap.at(c.column, c.row)) << c.s << " " << c.t << " " << c.repeat;
    }
}

TEST(PerspectiveSpans, BilinearSamplesBlendPerChannelFromTheFirstPixel) {
    const PerspectiveBitmap bitmap;
    SpanPixel out;
    // No fraction: the pixel itself.
    PerspectiveSpanState exact = stateAt(65536, 0, 3 * 65536 - 1, 65536 - 1);
    perspectiveSpan32(exact, bitmap.bytes(), 16, 1, &out, true, false);
    EXPECT_EQ(out.toArgb(), bitmap.at(1, 0));
    // Half way right and down: red 0x40 to 0x80 at half, green 0 to 255 at
    // half: a + ((b - a) · 0x8000 >> 16).
    PerspectiveSpanState half = stateAt(65536 + 0x8000, 0x8000, 3 * 65536 - 1, 65536 - 1);
    perspectiveSpan32(half, bitmap.bytes(), 16, 1, &out, true, false);
    EXPECT_EQ(out.toArgb(), 0xFF607F00u);
    // A bitmap one pixel wide has limit 0: column 0, no neighbour read.
    const uint32_t single = 0xFF123456u;
    PerspectiveSpanState narrow = stateAt(40000, 0, 0, 0);
    perspectiveSpan32(narrow, reinterpret_cast<const uint8_t*>(&single), 4, 1, &out, true, true);
    EXPECT_EQ(out.toArgb(), single);
}

TEST(PerspectiveSpans, SixteenBitPixelsWidenByReplication) {
    const uint16_t pixels[2] = {0x7FFF, uint16_t(1 | 1 << 5 | 1 << 10)};
    SpanPixel out[2];
    PerspectiveSpanState state = stateAt(0, 0, 1 * 65536 - 1, 0);
    state.du = 65536.0f;
    perspectiveSpan16(state, reinterpret_cast<const uint8_t*>(pixels), 4, 2, out, false);
    EXPECT_EQ(out[0].toArgb(), 0xFFFFFFFFu);
    EXPECT_EQ(out[1].toArgb(), 0xFF080808u);
}

TEST(PerspectiveSpans, AFivePixelSpanIsAGroupOfFourAndOneAndAdvancesTheState) {
    const PerspectiveBitmap bitmap;
    PerspectiveSpanState state = stateAt(0, 0, 3 * 65536 - 1, 65536 - 1);
    state.du = 49152.0f;  // three quarters of a pixel
    SpanPixel five[5];
    perspectiveSpan32(state, bitmap.bytes(), 16, 5, five, false, false);
    EXPECT_EQ(state.u, 1.0f + 5 * 49152.0f);
    // One pixel at a time from the same start gives the same samples.
    PerspectiveSpanState single = stateAt(0, 0, 3 * 65536 - 1, 65536 - 1);
    single.du = 49152.0f;
    for (int i = 0; i < 5; i++) {
        SpanPixel one;
        perspectiveSpan32(single, bitmap.bytes(), 16, 1, &one, false, false);
        EXPECT_EQ(one.toArgb(), five[i].toArgb()) << i;
    }
    // An empty span writes nothing and stays put.
    PerspectiveSpanState empty = stateAt(0, 0, 3 * 65536 - 1, 65536 - 1);
    perspectiveSpan32(empty, bitmap.bytes(), 16, 0, nullptr, false, false);
    EXPECT_EQ(empty.u, 1.0f);
}

TEST(PerspectiveSpans, ATrianglesMappingHitsItsCornersTextureCoordinates) {
    // A right triangle over 8 × 8 pixels, the far corner twice as deep.
    const float positions[3][2] = {{0, 0}, {8, 0}, {0, 8}};
    const float uvt[3][3] = {{0, 0, 1}, {1, 0, 0.5f}, {0, 1, 1}};
    PerspectiveMapping mapping;
    ASSERT_TRUE(setupPerspectiveMapping(positions, uvt, 5, 5, false, mapping));
    EXPECT_EQ(mapping.limitU, 4 * 65536 - 1);
    auto textureAt = [&](float x, float y) {
        const auto& m = mapping.rows;
        const float w = m[2][0] * x + m[2][1] * y + m[2][2];
        return (m[0][0] * x + m[0][1] * y + m[0][2]) / w;
    };
    EXPECT_NEAR(textureAt(8, 0), 4 * 65536.0f, 1.0f);
    EXPECT_NEAR(textureAt(0, 8), 0.0f, 1.0f);
    // Half way along the deep edge, perspective puts u at a third.
    EXPECT_NEAR(textureAt(4, 0), 4 * 65536.0f / 3, 1.0f);
    const float flat[3][2] = {{0, 0}, {4, 4}, {8, 8}};
    EXPECT_FALSE(setupPerspectiveMapping(flat, uvt, 5, 5, true, mapping));
    ASSERT_TRUE(setupPerspectiveMapping(positions, uvt, 9000, 2, true, mapping));
    EXPECT_EQ(mapping.limitU, 0);
    EXPECT_EQ(mapping.limitV, 1);
}

// A textured triangle painted through the rasterizer: its far side twice
// as deep, so that the middle of the bitmap lies right of the middle of the
// triangle.
TEST(PerspectiveSpans, ATexturedTriangleShowsItsBitmapInPerspective) {
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 2, 2, nullptr, false, false));
    const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (int32_t i = 0; i < 4; i++) {
        std::memcpy(core.bits() + (i / 2) * core.rowBytes() + (i % 2) * 4, &texels[i], 4);
    }
    core.setAlphaPresent(false);
    const float positions[3][2] = {{0, 0}, {16, 0}, {0, 16}};
    const float uvt[3][3] = {{0, 0, 1}, {1, 0, 0.5f}, {0, 1, 1}};
    PerspectiveMapping mapping;
    ASSERT_TRUE(setupPerspectiveMapping(positions, uvt, 2, 2, false, mapping));
    RColor fill;
    fill.setPerspectiveBitmap(nullptr, &core, mapping, false);
    EXPECT_TRUE(fill.isOpaque());
    EdgeList edges;
    edges.addPolygon({{0, 0}, {16, 0}, {0, 16}}, &fill, kRuleWinding);
    RenderHost host;
    PixelCanvas canvas(16, 16, kCanvasFormat8888);
    renderScene(host, canvas, {{edges.head(), &fill}}, {.aa = 1});
    fill.freeFillData();
    // u = x / (32 - x) at the pixel centres of row 0: past a half from
    // column 11 on, where an affine map would switch at column 8.
    for (int32_t x = 0; x < 14; x++) {
        EXPECT_EQ(canvas.pixel32(x, 0), x < 11 ? texels[0] : texels[1]) << x;
    }
    // Outside the triangle: the background.
    EXPECT_EQ(canvas.pixel32(15, 15), 0xFFFFFFFFu);
}

}  // namespace

namespace {

// A value for a random mapping: mostly in the range a plane gives, now and
// then one the walk must survive (zero, denormal, huge, infinite, NaN).
float mappingValue(std::mt19937& random, float scale) {
    static constexpr float kOdd[] = {0.0f, -0.0f, 1e-40f, -1e-40f, 3e38f, -3e38f, INFINITY, -INFINITY, NAN, 1e-30f};
    if (random() % 16 == 0)
        return kOdd[random() % std::size(kOdd)];
    return std::uniform_real_distribution<float>(-scale, scale)(random);
}

}  // namespace

TEST(PerspectiveSpans, ClampedSamplesMatchThePortableKernelBitForBit) {
    std::mt19937 random(2609);
    const int32_t width = 37, height = 23;
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (uint32_t& p : pixels)
        p = random();
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
    for (int trial = 0; trial < 4000; trial++) {
        PerspectiveSpanState state{};
        const float w = mappingValue(random, 2.0f);
        state.w = trial % 3 == 0 ? std::fabs(w) : w;
        state.u = mappingValue(random, 3e6f) * (state.w == state.w ? std::fabs(state.w) : 1.0f);
        state.v = mappingValue(random, 2e6f) * (state.w == state.w ? std::fabs(state.w) : 1.0f);
        state.du = mappingValue(random, 4e4f);
        state.dv = mappingValue(random, 4e4f);
        state.dw = mappingValue(random, 0.02f);
        // Degenerate sizes leave a limit of 0.
        state.limitU = trial % 50 == 0 ? 0 : (width - 1) * 65536 - 1;
        state.limitV = trial % 70 == 0 ? 0 : (height - 1) * 65536 - 1;
        const int32_t count = 1 + int32_t(random() % 40);
        // Nearest and bilinear.
        for (const bool smooth : {false, true}) {
            PerspectiveSpanState vectorState = state, portable = state;
            SpanPixel vector[40], scalar[40];
            perspectiveSpan32(vectorState, bytes, width * 4, count, vector, smooth, false);
            perspectiveSpan32Portable(portable, bytes, width * 4, count, scalar, smooth, false);
            ASSERT_EQ(std::memcmp(vector, scalar, sizeof(SpanPixel) * size_t(count)), 0)
                << "trial " << trial << " smooth " << smooth;
            ASSERT_EQ(std::memcmp(&vectorState, &portable, sizeof state), 0) << "trial " << trial;
        }
    }
}
