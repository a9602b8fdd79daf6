#include "render/software/kernels/BitmapSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/RColor.h"
#include "render/software/kernels/AreaAverage.h"
#include "render/software/kernels/BilinearSpan.h"
#include "render/software/kernels/SampleBitmapPoint.h"

namespace {

constexpr int32_t kOnePixel = 65536;

// A 32-bit core whose pixels come from a function of (x, y).
template <class Pixel>
void fillSamplerCore32(SBitmapCore& core, int32_t width, int32_t height, Pixel pixel) {
    ASSERT_TRUE(core.setup(bm32Bit, width, height, nullptr, false, false));
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            uint32_t value = pixel(x, y);
            std::memcpy(core.bits() + int64_t(y) * core.rowBytes() + 4 * x, &value, 4);
        }
    }
}

uint32_t samplerCoordinatePixel(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
}

struct BitmapSamplerFixture : ::testing::Test {
    BitmapSampler samplerOver(SBitmapCore& core, int32_t stepXX, int32_t stepXY = 0) {
        BitmapSampler s;
        s.fill = &fill;
        s.source = &core;
        s.stepXX = s.stepYY = stepXX;
        s.stepXY = stepXY;
        s.stepYX = -stepXY;
        return s;
    }
    std::vector<uint32_t> sample(BitmapSampleRun run, const BitmapSampler& s, int32_t u, int32_t v,
                                 int32_t count) {
        std::vector<SpanPixel> out(size_t(count) + 1);
        int32_t uv[2] = {u, v};
        run(s, uv, count, out.data());
        std::vector<uint32_t> argb;
        for (int32_t i = 0; i < count; i++) {
            argb.push_back(out[size_t(i)].toArgb());
        }
        return argb;
    }

    RColor fill{true};
};

TEST_F(BitmapSamplerFixture, ARunOfNoPixelsLeavesThePositionAlone) {
    SBitmapCore core;
    fillSamplerCore32(core, 4, 4, samplerCoordinatePixel);
    BitmapSampler s = samplerOver(core, 3 * kOnePixel, 5);
    SpanPixel out[1] = {{{1, 2, 3, 4}}};
    for (BitmapSampleRun run : {sampleNearest, sampleBilinear}) {
        int32_t uv[2] = {70000, 80000};
        run(s, uv, 0, out);
        EXPECT_EQ(uv[0], 70000);
        EXPECT_EQ(uv[1], 80000);
    }
    EXPECT_EQ(out[0].lane[0], 1);
}

TEST_F(BitmapSamplerFixture, NearestSamplingStepsThroughTheBitmap) {
    SBitmapCore core;
    fillSamplerCore32(core, 8, 8, samplerCoordinatePixel);
    // Twice the size: every pixel twice.
    EXPECT_EQ(
        sample(sampleNearest, samplerOver(core, kOnePixel / 2), 1 * kOnePixel, 2 * kOnePixel, 6),
        (std::vector<uint32_t>{0xFF000201, 0xFF000201, 0xFF000202, 0xFF000202, 0xFF000203, 0xFF000203}));
    // Backwards along a diagonal.
    EXPECT_EQ(
        sample(sampleNearest, samplerOver(core, -kOnePixel, kOnePixel), 5 * kOnePixel + 7, 1 * kOnePixel, 3),
        (std::vector<uint32_t>{0xFF000105, 0xFF000204, 0xFF000303}));
    BitmapSampler s = samplerOver(core, 3 * kOnePixel, kOnePixel / 2);
    int32_t uv[2] = {0, 0};
    SpanPixel out[2];
    sampleNearest(s, uv, 2, out);
    EXPECT_EQ(uv[0], 6 * kOnePixel);
    EXPECT_EQ(uv[1], kOnePixel);
}

TEST_F(BitmapSamplerFixture, SixteenBitPixelsExpandThroughTheTableOnEveryPath) {
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm16Bit, 9, 1, nullptr, false, false));
    for (int32_t x = 0; x < 9; x++) {
        uint16_t p = 1 << 10 | 12 << 5 | 31;  // red 1, green 12, blue 31
        std::memcpy(core.bits() + 2 * x, &p, 2);
    }
    // One to one, nine pixels: every one through gExpand5Table (1 gives 15).
    for (uint32_t argb : sample(sampleNearest, samplerOver(core, kOnePixel), 0, 0, 9)) {
        EXPECT_EQ(argb, 0xFF0F5FFFu);
    }
    for (uint32_t argb : sample(sampleNearest, samplerOver(core, kOnePixel / 3), 0, 0, 9)) {
        EXPECT_EQ(argb, 0xFF0F5FFFu);
    }
}

TEST_F(BitmapSamplerFixture, PaletteBitmapsOfEveryDepthAreSampled) {
    BitmapPalette palette{};
    palette.count = 4;
    palette.entries[1] = 0xFF0000FF;
    palette.entries[2] = 0x80800000;
    palette.entries[3] = 0xFF00FF00;
    SBitmapCore eight;
    ASSERT_TRUE(eight.setup(bm8Bit, 4, 1, &palette, false, false));
    const uint8_t indices[4] = {3, 2, 1, 0};
    std::memcpy(eight.bits(), indices, 4);
    EXPECT_EQ(sample(sampleNearest, samplerOver(eight, kOnePixel), 0, 0, 4),
              (std::vector<uint32_t>{0xFF00FF00, 0x80800000, 0xFF0000FF, 0}));
    SBitmapCore two;
    ASSERT_TRUE(two.setup(bm2Bit, 4, 1, &palette, false, false));
    two.bits()[0] = 0xE4;  // 3 2 1 0
    EXPECT_EQ(sample(sampleNearest, samplerOver(two, kOnePixel), 0, 0, 4),
              (std::vector<uint32_t>{0xFF00FF00, 0x80800000, 0xFF0000FF, 0}));
}

TEST_F(BitmapSamplerFixture, BilinearWeightsFollowTheFractions) {
    SBitmapCore core;
    fillSamplerCore32(core, 4, 4,
                      [](int32_t x, int32_t y) { return 0xFF000000u | uint32_t(40 * x) << 8 | 20 * y; });
    // No fraction: the pixel itself.
    EXPECT_EQ(sample(sampleBilinear, samplerOver(core, kOnePixel), kOnePixel, 2 * kOnePixel, 2),
              (std::vector<uint32_t>{0xFF002828, 0xFF005028}));
    // A quarter along x, a half along y: green 40 + 10, blue 40 + 10.
    EXPECT_EQ(sample(sampleBilinear, samplerOver(core, 0), kOnePixel + 0x4000, 2 * kOnePixel + 0x8000, 1),
              (std::vector<uint32_t>{0xFF003232}));
}

TEST_F(BitmapSamplerFixture, BilinearSamplingWrapsAtTheLastColumnAndRow) {
    SBitmapCore core;
    fillSamplerCore32(core, 3, 3,
                      [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 0xFFFFFFFFu : 0xFF000000u; });
    // Half way past the last column blends with column 0 of the same row.
    EXPECT_EQ(sample(sampleBilinear, samplerOver(core, 0), 2 * kOnePixel + 0x8000, 0, 1),
              (std::vector<uint32_t>{0xFF7F7F7F}));
    // Half way past the last row, with row 0.
    EXPECT_EQ(sample(sampleBilinear, samplerOver(core, 0), 0, 2 * kOnePixel + 0x8000, 1),
              (std::vector<uint32_t>{0xFF7F7F7F}));
    // A bitmap one pixel wide blends each pixel with itself across.
    SBitmapCore narrow;
    fillSamplerCore32(narrow, 1, 2, [](int32_t, int32_t y) { return y == 0 ? 0xFF204060u : 0xFF000000u; });
    EXPECT_EQ(sample(sampleBilinear, samplerOver(narrow, 0), 0x8000, 0, 1),
              (std::vector<uint32_t>{0xFF204060}));
}

TEST_F(BitmapSamplerFixture, PackedBilinearTruncatesAndInterpolatesAlpha) {
    SBitmapCore core;
    fillSamplerCore32(core, 2, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; });
    BitmapSampler s = samplerOver(core, 0);
    uint32_t out[5] = {};
    int32_t uv[2] = {0x8000, 0};
    copyBilinearTo8888(s, uv, 5, out);
    for (uint32_t p : out) {
        EXPECT_EQ(p, 0xFF7F7F7Fu);
    }
}

// The bilinear rule pixel by pixel, as the samplers state it.
uint32_t referenceBilinearOf(const SBitmapCore& core, uint32_t x, uint32_t y) {
    int32_t column = int32_t(x >> 16), row = int32_t(y >> 16);
    int32_t right = column == core.width() - 1 ? 0 : column + 1;
    int32_t lower = row == core.height() - 1 ? 0 : row + 1;
    auto at = [&](int32_t c, int32_t r) {
        uint32_t p;
        std::memcpy(&p, core.bits() + int64_t(r) * core.rowBytes() + 4 * c, 4);
        return p;
    };
    uint32_t fu = (x >> 8) & 255, fv = (y >> 8) & 255;
    uint32_t w00 = ((256 - fu) * (256 - fv)) >> 8, w10 = (fu * (256 - fv)) >> 8, w01 = (fv * (256 - fu)) >> 8;
    uint32_t w11 = 256 - w00 - w10 - w01;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = ((at(column, row) >> shift) & 255) * w00 + ((at(right, row) >> shift) & 255) * w10 +
                       ((at(column, lower) >> shift) & 255) * w01 + ((at(right, lower) >> shift) & 255) * w11;
        result |= (sum >> 8) << shift;
    }
    return result;
}

// Runs the vector loops (both outputs) over count samples from (x, y) and
// holds every pixel to the rule.
void expectVectorLoopsFollowTheRule(const SBitmapCore& core, uint32_t x, uint32_t y, int32_t du, int32_t dv,
                                    int32_t count) {
    uint16_t lastColumn = uint16_t(core.width() - 1), lastRow = uint16_t(core.height() - 1);
    std::vector<SpanPixel> wide(size_t(count) + 1);
    std::vector<uint32_t> packed(size_t(count) + 1);
    BilinearSpanRecord record{du,          dv,
                              x,           y,
                              lastColumn,  lastRow,
                              -lastColumn, -lastRow * core.rowBytes(),
                              core.bits(), core.rowBytes(),
                              count,       wide.data(),
                              0,           0};
    bilinearSpanWide(record);
    EXPECT_EQ(record.endX, x + uint32_t(du) * uint32_t(count));
    EXPECT_EQ(record.endY, y + uint32_t(dv) * uint32_t(count));
    record.destination = packed.data();
    bilinearSpanPacked(record);
    for (int32_t i = 0; i < count; i++) {
        uint32_t expected = referenceBilinearOf(core, x + uint32_t(du) * i, y + uint32_t(dv) * i);
        ASSERT_EQ(wide[size_t(i)].toArgb(), expected) << i;
        ASSERT_EQ(packed[size_t(i)], expected) << i;
    }
}

template <class Random>
uint32_t randomPremultiplied(Random& random) {
    uint32_t alpha = random() & 255, p = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        p |= (random() % (alpha + 1)) << shift;
    }
    return p | alpha << 24;
}

TEST_F(BitmapSamplerFixture, TheVectorLoopsGiveTheRuleExactly) {
    std::mt19937 random(39);
    SBitmapCore core;
    fillSamplerCore32(core, 13, 7, [&](int32_t, int32_t) { return randomPremultiplied(random); });
    for (int trial = 0; trial < 200; trial++) {
        int32_t count = int32_t(random() % 23);
        int32_t du = int32_t(random() % 32000) - 16000;
        // A third of the runs keep to one row, some of them a whole row.
        int32_t dv = trial % 3 == 0 ? 0 : int32_t(random() % 12000) - 6000;
        // Start far enough inside that the whole run stays in the bitmap.
        uint32_t x = 6 * kOnePixel + random() % kOnePixel;
        uint32_t y = 3 * kOnePixel + (trial % 6 == 0 ? 0 : random() % kOnePixel);
        SCOPED_TRACE(trial);
        expectVectorLoopsFollowTheRule(core, x, y, du, dv, count);
    }
    // Across the wrapping last column and row, four at a time.
    std::vector<SpanPixel> wrapped(8);
    int32_t uv[2] = {11 * kOnePixel + 0x3000, 6 * kOnePixel + 0x9000};
    BitmapSampler s = samplerOver(core, kOnePixel / 2, 0);
    sampleBilinear(s, uv, 4, wrapped.data());
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(
            wrapped[size_t(i)].toArgb(),
            referenceBilinearOf(core, 11 * kOnePixel + 0x3000 + i * kOnePixel / 2, 6 * kOnePixel + 0x9000));
    }
}

// Rows whose eight neighbouring samples share one load of eight columns:
// steps up to 6/7 of a pixel either way and the first ones past it, runs
// reaching either end of the row (its lowest sample's fraction from the
// table), whole and blended rows, the lower one the bitmap's last.
TEST_F(BitmapSamplerFixture, RowsReadInWindowsOfEightColumnsGiveTheRuleExactly) {
    std::mt19937 random(41);
    SBitmapCore core;
    fillSamplerCore32(core, 40, 5, [&](int32_t, int32_t) { return randomPremultiplied(random); });
    const int64_t lastColumn = core.width() - 1;
    const int32_t kSteps[] = {0, 1, 0x4000, 0xC000, 56173, 56174, 0xFFFF, -1, -0xC000, -56173, -56174};
    const int32_t kCounts[] = {8, 13, 32, 35};
    const int64_t kFractions[] = {0, 0x0123, 0x8000, 0xFFFF};
    const uint32_t kRows[] = {3 * kOnePixel, 3 * kOnePixel + 0x00FF, 3 * kOnePixel + 0x9A00};
    for (int32_t step : kSteps) {
        for (int32_t count : kCounts) {
            int64_t reach = int64_t(step) * (count - 1);
            for (int64_t fraction : kFractions) {
                // The lowest sample in column 0, or the highest in the column
                // before the last.
                int64_t nearLeft = fraction - std::min<int64_t>(reach, 0);
                int64_t nearRight = ((lastColumn - 1) << 16 | fraction) - std::max<int64_t>(reach, 0);
                for (int64_t x : {nearLeft, nearRight}) {
                    for (uint32_t y : kRows) {
                        SCOPED_TRACE(::testing::Message() << step << " " << count << " " << x << " " << y);
                        expectVectorLoopsFollowTheRule(core, uint32_t(x), y, step, 0, count);
                    }
                }
            }
        }
    }
}

TEST_F(BitmapSamplerFixture, MinifiedRunsOfTheHigherPrecisionFilterAreAreaAveraged) {
    SBitmapCore core;
    fillSamplerCore32(core, 8, 8, [](int32_t x, int32_t) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    BitmapSampler s = samplerOver(core, kOnePixel);
    s.sampleFlags = kSampleSmooth | kSampleHigherPrecision;
    s.clampFlags |= kClampEdges;
    // Only the per-row step passes one pixel; the run is still averaged.
    s.stepYX = 2 * kOnePixel;
    std::vector<uint32_t> averaged = sample(sampleBilinear, s, 0, 0, 2);
    // Columns 0 to 2 weigh 255, 256 and 0, rows 0 to 2 likewise: white
    // weighs 256 of 511 parts. Below a weight of 65536 the mean is taken with
    // the truncated reciprocal 2^24 / 511, so opaque comes out at 254.
    EXPECT_EQ(averaged[0], 0xFE7F7F7Fu);
    std::vector<SpanPixel> direct(2);
    int32_t uv[2] = {0, 0};
    sampleBoxAverage(s, uv, 2, direct.data());
    EXPECT_EQ(direct[0].toArgb(), averaged[0]);
    EXPECT_EQ(uv[0], 2 * kOnePixel);
    // Without the filter the same run is bilinear: pixel 0 exactly.
    s.sampleFlags = kSampleSmooth;
    EXPECT_EQ(sample(sampleBilinear, s, 0, 0, 1)[0], 0xFF000000u);
}

TEST_F(BitmapSamplerFixture, AnOpaqueFillLeavesTransparentPixelsOutOfAnAverage) {
    SBitmapCore core;
    fillSamplerCore32(core, 4, 4, [](int32_t x, int32_t) { return x == 1 ? 0xFF408000u : 0u; });
    BitmapSampler s = samplerOver(core, 2 * kOnePixel);
    s.sampleFlags = kSampleSmooth | kSampleHigherPrecision;
    s.clampFlags |= kClampEdges;
    // Through the truncated reciprocal (2^24 / 509) · sum >> 24.
    EXPECT_EQ(sample(sampleBilinear, s, kOnePixel, 0, 1)[0], 0xFE3F7F00u);
    fill.blendMode = kFillTransparent;
    // The transparent pixels weigh too: 509 of 1020 parts.
    EXPECT_EQ(sample(sampleBilinear, s, kOnePixel, 0, 1)[0], 0x7F1F3F00u);
    // The one opaque pixel weighs 0 (the first column's fraction is 255):
    // no alpha at all. An opaque fill then takes the pixel itself, a
    // transparent one gives transparent black.
    EXPECT_EQ(sample(sampleBilinear, s, kOnePixel + 0xFF00, 0, 1)[0], 0u);
    fill.blendMode = kFillOpaque;
    EXPECT_EQ(sample(sampleBilinear, s, kOnePixel + 0xFF00, 0, 1)[0], 0xFF408000u);
}

TEST_F(BitmapSamplerFixture, ThePointSamplerAveragesWhatAMinifyingFillCovers) {
    SBitmapCore core;
    fillSamplerCore32(core, 8, 8,
                      [](int32_t x, int32_t y) { return x < 4 && y < 4 ? 0xFF306090u : 0xFFFFFFFFu; });
    BitmapSampler s = samplerOver(core, 4 * kOnePixel);
    SpanPixel out;
    // The 4 × 4 block from (0, 0); the fifth column and row weigh 0. The
    // weights sum to 4088, below 65536: the truncated reciprocal takes one
    // off each channel.
    sampleBitmapPoint(core, 0, 0, out, s);
    EXPECT_EQ(out.toArgb(), 0xFE2F5F8Fu);
    // Not minified: bilinear, clamped at the edges.
    BitmapSampler unscaled = samplerOver(core, kOnePixel);
    sampleBitmapPoint(core, -5 * kOnePixel, 7 * kOnePixel + 0x8000, out, unscaled);
    EXPECT_EQ(out.toArgb(), 0xFFFFFFFFu);
    sampleBitmapPoint(core, 3 * kOnePixel + 0x8000, 0, out, unscaled);
    EXPECT_EQ(out.toArgb(), 0xFF97AFC7u);
    SBitmapCore empty;
    sampleBitmapPoint(empty, 0, 0, out, unscaled);
    EXPECT_EQ(out.toArgb(), 0xFF000000u);
}

TEST_F(BitmapSamplerFixture, CopiersWriteCanvasPixels) {
    SBitmapCore core;
    fillSamplerCore32(core, 4, 1,
                      [](int32_t x, int32_t) { return 0x80000000u | uint32_t(0x10 * (x + 1)) << 16; });
    BitmapSampler s = samplerOver(core, kOnePixel);
    uint32_t wide[4];
    int32_t uv[2] = {0, 0};
    copyNearestTo8888(s, uv, 4, wide);
    EXPECT_EQ(wide[0], 0xFF100000u);  // an opaque fill writes alpha 255
    EXPECT_EQ(wide[3], 0xFF400000u);
    fill.blendMode = kFillTransparent;
    uv[0] = 0;
    copyNearestTo8888(s, uv, 4, wide);
    EXPECT_EQ(wide[1], 0x80200000u);
    uint16_t narrow[4];
    uv[0] = 0;
    copyNearestTo555(s, uv, 4, narrow);
    EXPECT_EQ(narrow[1], 0x4 << 10);
    // 16-bit pixels are copied as stored (a 12 stays 12).
    SBitmapCore rgb;
    ASSERT_TRUE(rgb.setup(bm16Bit, 2, 1, nullptr, false, false));
    const uint16_t stored[2] = {12 << 10 | 28, 0x7FFF};
    std::memcpy(rgb.bits(), stored, 4);
    BitmapSampler sRgb = samplerOver(rgb, kOnePixel);
    uv[0] = 0;
    copyNearestTo555(sRgb, uv, 2, narrow);
    EXPECT_EQ(narrow[0], stored[0]);
    EXPECT_EQ(narrow[1], stored[1]);
    uv[0] = 0;
    copyNearestTo8888(sRgb, uv, 1, wide);
    EXPECT_EQ(wide[0], 0xFF5F00DFu);
}

TEST_F(BitmapSamplerFixture, SamplesOutsideTheBitmapAreClampedNeverReadBeyondIt) {
    SBitmapCore core;
    fillSamplerCore32(core, 5, 3, samplerCoordinatePixel);
    // A run that a miscut left partly outside: clamped sample by sample.
    EXPECT_EQ(sample(sampleNearest, samplerOver(core, kOnePixel), -2 * kOnePixel, kOnePixel, 9),
              (std::vector<uint32_t>{0xFF000100, 0xFF000100, 0xFF000100, 0xFF000101, 0xFF000102, 0xFF000103,
                                     0xFF000104, 0xFF000104, 0xFF000104}));
    // Any run at all, under the address sanitizer: every routine stays in.
    std::mt19937 random(7);
    std::vector<SpanPixel> spans(kMaxSpan);
    std::vector<uint32_t> canvas(kMaxSpan);
    SBitmapCore rgb;
    ASSERT_TRUE(rgb.setup(bm16Bit, 3, 2, nullptr, false, false));
    std::memset(rgb.bits(), 0, size_t(rgb.rowBytes()) * 2);
    for (int trial = 0; trial < 2000; trial++) {
        SBitmapCore& source = trial % 2 ? core : rgb;
        BitmapSampler s = samplerOver(source, int32_t(random()), int32_t(random()));
        s.stepYX = int32_t(random());
        s.sampleFlags = uint8_t(random() & (kSampleSmooth | kSampleHigherPrecision));
        s.clampFlags = uint8_t(kBitmapFillStyle | (random() & kClampEdges));
        int32_t count = int32_t(random() % kMaxSpan);
        int32_t uv[2] = {int32_t(random()), int32_t(random())};
        sampleNearest(s, uv, count, spans.data());
        sampleBilinear(s, uv, count % 4, spans.data());  // area averages stay short
        copyNearestTo8888(s, uv, count, canvas.data());
        copyNearestTo555(s, uv, count, canvas.data());
        copyBilinearTo8888(s, uv, count, canvas.data());
    }
}

TEST_F(BitmapSamplerFixture, ABitmapWithoutPixelsSamplesTransparent) {
    SBitmapCore core;
    ASSERT_FALSE(core.setup(bm32Bit, 4, 0, nullptr, false, false));
    SBitmapCore unbuilt;
    ASSERT_TRUE(unbuilt.setup(bm32Bit, 4, 4, nullptr, false, false));
    unbuilt.purge(false);
    for (SBitmapCore* source : {&core, &unbuilt}) {
        for (uint32_t argb : sample(sampleBilinear, samplerOver(*source, kOnePixel), 0, 0, 3)) {
            EXPECT_EQ(argb, 0u);
        }
    }
}

TEST(BitmapSamplerTablesTest, EveryDrawableFormatHasItsRoutines) {
    for (int format = bm1Bit; format <= bm32Bit; format++) {
        EXPECT_EQ(gBitmapSamplers[format], sampleNearest);
        EXPECT_EQ(gSmoothBitmapSamplers[format], sampleBilinear);
    }
    EXPECT_EQ(gBitmapSamplers[bmTexture], nullptr);
    EXPECT_EQ(gDirectBitmapCopiers[0][bm16Bit], copyNearestTo555);
    EXPECT_EQ(gDirectBitmapCopiers[2][bm8Bit], copyNearestTo8888);
    EXPECT_EQ(gDirectBitmapCopiers[1][bm4Bit], nullptr);
    EXPECT_EQ(gDirectSmoothCopiers[bm32Bit], copyBilinearTo8888);
    EXPECT_EQ(gDirectSmoothCopiers[bm16Bit], nullptr);
}

TEST_F(BitmapSamplerFixture, NearestVectorLoopsGiveThePixelsOneAtATime) {
    // Alpha 0, 255 and in between, so that no lane is left out of a step.
    std::mt19937 random(11);
    SBitmapCore core;
    fillSamplerCore32(core, 70, 4, [&](int32_t x, int32_t) {
        uint32_t alpha = x % 3 == 0 ? 0 : x % 3 == 1 ? 255 : random() & 255;
        return alpha << 24 | (random() & 0xFFFFFF);
    });
    // Columns past the last read the last.
    auto pixelAt = [&](uint32_t u, uint32_t v) {
        uint32_t value;
        std::memcpy(&value, core.bits() + (v >> 16) * core.rowBytes() + 4 * std::min<uint32_t>(u >> 16, 69),
                    4);
        return value;
    };
    struct Case {
        uint32_t u, v;
        int32_t du, dv, count;
    };
    // One to one from odd and even columns on lengths around the vector
    // steps, up to the last column and the last row, and one column past
    // it; scaled along a row, by steps whose eight samples lie within
    // eight columns either way (up to the last column, where the group's
    // columns are read from further left) and by longer ones; then rotated.
    const Case cases[] = {
        {0, 0, kOnePixel, 0, 70},
        {3 * kOnePixel + 9, 3 * kOnePixel, kOnePixel, 0, 67},
        {kOnePixel, kOnePixel, kOnePixel, 0, 1},
        {kOnePixel, kOnePixel, kOnePixel, 0, 3},
        {2 * kOnePixel, kOnePixel, kOnePixel, 0, 7},
        {kOnePixel, kOnePixel, kOnePixel, 0, 15},
        {kOnePixel, kOnePixel, kOnePixel, 0, 16},
        {5 * kOnePixel, 2 * kOnePixel, kOnePixel, 0, 33},
        {2 * kOnePixel, 0, kOnePixel, 0, 49},
        {4 * kOnePixel, kOnePixel, kOnePixel, 0, 67},
        {0, kOnePixel, kOnePixel / 3, 0, 31},
        {kOnePixel / 2, 2 * kOnePixel, kOnePixel * 3 / 4, 0, 67},
        {2 * kOnePixel + 7, kOnePixel, kOnePixel - 1, 0, 67},
        {40 * kOnePixel, 3 * kOnePixel, kOnePixel * 3 / 4, 0, 39},
        {69 * kOnePixel + 65535, 3 * kOnePixel, -kOnePixel * 5 / 8, 0, 17},
        {69 * kOnePixel, 0, -kOnePixel, 0, 70},
        {0, 0, kOnePixel + 1, 0, 66},
        {69 * kOnePixel, 0, -kOnePixel * 2 / 3, kOnePixel / 20, 37},
    };
    std::vector<SpanPixel> spans(80);
    std::vector<uint32_t> canvas(80);
    for (const Case& c : cases) {
        BitmapSampler s = samplerOver(core, c.du, c.dv);
        int32_t uv[2] = {int32_t(c.u), int32_t(c.v)};
        sampleNearest(s, uv, c.count, spans.data());
        uint32_t endU = c.u + uint32_t(c.du * c.count), endV = c.v + uint32_t(c.dv * c.count);
        EXPECT_EQ(uint32_t(uv[0]), endU);
        EXPECT_EQ(uint32_t(uv[1]), endV);
        for (uint8_t blendMode : {kFillOpaque, kFillTransparent}) {
            fill.blendMode = blendMode;
            uint32_t opaque = blendMode == kFillOpaque ? 0xFF000000u : 0;
            int32_t at[2] = {int32_t(c.u), int32_t(c.v)};
            copyNearestTo8888(s, at, c.count, canvas.data());
            EXPECT_EQ(uint32_t(at[0]), endU);
            EXPECT_EQ(uint32_t(at[1]), endV);
            for (int32_t i = 0; i < c.count; i++) {
                uint32_t expected = pixelAt(c.u + uint32_t(c.du * i), c.v + uint32_t(c.dv * i));
                SpanPixel wide = SpanPixel::fromArgb(expected);
                ASSERT_EQ(std::memcmp(&spans[size_t(i)], &wide, sizeof(wide)), 0) << c.u << " " << i;
                ASSERT_EQ(canvas[size_t(i)], expected | opaque) << c.u << " " << i;
            }
        }
    }
}

TEST_F(BitmapSamplerFixture, BlocksOfOneToOneRowsCopyWhatRowByRowCopies) {
    std::mt19937 random(12);
    SBitmapCore core;
    fillSamplerCore32(core, 70, 12, [&](int32_t, int32_t) { return uint32_t(random()); });
    struct Case {
        int32_t column, row, count, rows;
        int32_t stepXX, stepYX, stepYY;
        int32_t copied;  // rows the block copy takes; 0: refused
    };
    const Case cases[] = {
        {0, 0, 70, 12, kOnePixel, 0, kOnePixel, 12},  // the whole bitmap
        {3, 2, 33, 5, kOnePixel, 0, kOnePixel, 5},
        {1, 9, 7, 8, kOnePixel, 0, kOnePixel, 3},  // up to the last row
        {5, 4, 1, 2, kOnePixel, 0, kOnePixel, 2},
        {60, 0, 11, 4, kOnePixel, 0, kOnePixel, 0},  // past the last column
        {0, -1, 8, 4, kOnePixel, 0, kOnePixel, 0},   // above the first row
        {0, 0, 8, 4, kOnePixel, kOnePixel / 2, kOnePixel, 0},
        {0, 0, 8, 4, kOnePixel, 0, 2 * kOnePixel, 0},
        {0, 0, 8, 4, kOnePixel / 2, 0, kOnePixel, 0},
    };
    constexpr int32_t kStride = 80;
    for (const Case& c : cases) {
        for (bool flipped : {false, true}) {
            for (uint8_t blendMode : {kFillOpaque, kFillTransparent}) {
                fill.blendMode = blendMode;
                BitmapSampler s = samplerOver(core, c.stepXX);
                s.stepYX = c.stepYX;
                s.stepYY = c.stepYY;
                std::vector<uint32_t> block(size_t(kStride) * 16, 0x12345678u), rowByRow = block;
                // Flipped: each row below lies a stride before the one above.
                size_t first = flipped ? size_t(kStride) * 15 : 0;
                int64_t stride = flipped ? -kStride : kStride;
                const int32_t uv[2] = {c.column * kOnePixel, c.row * kOnePixel};
                int32_t copied = copyNearestRowsTo8888(s, uv, c.count, c.rows, block.data() + first, stride);
                ASSERT_EQ(copied, c.copied) << c.column << " " << c.row;
                for (int32_t k = 0; k < copied; k++) {
                    int32_t at[2] = {uv[0] + k * c.stepYX, uv[1] + k * c.stepYY};
                    copyNearestTo8888(s, at, c.count, rowByRow.data() + first + k * stride);
                }
                EXPECT_EQ(block, rowByRow) << c.column << " " << c.row << (flipped ? " flipped" : "");
            }
        }
    }
}

}  // namespace
