#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "render/software/GradRampHashTable.h"
#include "render/software/GradientRamp.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/kernels/ArmEstimates.h"
#include "render/software/kernels/FocalTerms.h"
#include "render/software/kernels/GradientSpans.h"
#include "render/software/kernels/RadialFloatFour.h"
#include "render/software/kernels/RadialFloatWide.h"
#include "render/software/kernels/WideKernels.h"
#include "tests/render/software/support/GradientStops.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

TEST(GradientRampTest, CoincidentStopsKeepTheFirstColourOneEntryPast) {
    uint32_t ramp[kRampEntries];
    buildGradientRamp(
        gradientStops({{0, 0xFF000000}, {100, 0xFF0000FF}, {100, 0xFFFF0000}, {255, 0xFFFF0000}}), ramp, 0);
    EXPECT_EQ(ramp[0], 0xFF000000u);
    EXPECT_EQ(ramp[50], 0xFF00007Fu);  // half way: 255 · 50 / 100, truncated
    EXPECT_EQ(ramp[100], 0xFF0000FFu);
    EXPECT_EQ(ramp[101], 0xFF0000FFu);  // still the first of the two
    EXPECT_EQ(ramp[102], 0xFFFF0000u);
    EXPECT_EQ(ramp[256], 0xFFFF0000u);
}

TEST(GradientRampTest, EntriesOutsideTheStopsRepeatTheEnds) {
    uint32_t ramp[kRampEntries];
    buildGradientRamp(gradientStops({{64, 0xFF00FF00}, {128, 0xFF0000FF}}), ramp, 0);
    EXPECT_EQ(ramp[0], 0xFF00FF00u);
    EXPECT_EQ(ramp[64], 0xFF00FF00u);
    EXPECT_EQ(ramp[200], 0xFF0000FFu);
    EXPECT_EQ(ramp[256], 0xFF0000FFu);
}

TEST(GradientRampTest, TransparentStopsGiveZeroEntriesAndOthersArePremultiplied) {
    uint32_t ramp[kRampEntries];
    buildGradientRamp(gradientStops({{0, 0x00FFFFFF}, {255, 0x80FF0000}}), ramp, 0);
    EXPECT_EQ(ramp[0], 0u);
    EXPECT_EQ(ramp[255], 0x80800000u);  // 255 · 129 >> 8
    GradientDescription d = gradientStops({{0, 0xFF808080}, {255, 0xFF808080}});
    buildGradientRamp(d, ramp, kInterpolationLinearRgb);
    EXPECT_EQ(ramp[100], 0xFF7F7F7Fu);  // to linear and back loses one step
    EXPECT_EQ(srgbToLinear(0xFF808080), 0xFF373737u);
}

TEST(GradientRampTest, FloatRampWalksTheSameStops) {
    float ramp[kRampEntries][4];
    buildGradientRampFloat(gradientStops({{0, 0xFF000000}, {255, 0x800000FF}}), ramp, 0);
    EXPECT_FLOAT_EQ(ramp[0][3], 255.0f);
    EXPECT_FLOAT_EQ(ramp[255][3], 128.0f);
    EXPECT_NEAR(ramp[255][2], 129.0f * 255.0f / 255.0f, 1e-3);
    EXPECT_FLOAT_EQ(ramp[0][0], 0.0f);
}

TEST(GradientRampTest, TableSharesRampsAndTellsInterpolationsApart) {
    GradRampHashTable table;
    GradientDescription d = gradientStops({{0, 0xFF000000}, {255, 0xFFFFFFFF}});
    const uint32_t* first = table.acquire(d, 0);
    const uint32_t* second = table.acquire(d, 0);
    const uint32_t* linear = table.acquire(d, kInterpolationLinearRgb);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, linear);
    EXPECT_EQ(table.size(), 2u);
    table.release(first);
    EXPECT_EQ(table.size(), 2u);
    table.release(second);
    table.release(linear);
    EXPECT_EQ(table.size(), 0u);
}

TEST(ArmEstimateTest, EstimatesFollowTheArchitecture) {
    struct Case {
        float value, reciprocal, reciprocalSqrt;
    };
    const Case cases[] = {
        {1.0f, 0.998046875f, 0.998046875f},   {2.0f, 0.4990234375f, 0.705078125f},
        {4.0f, 0.2495117188f, 0.4990234375f}, {0.25f, 3.9921875f, 1.99609375f},
        {3.0f, 0.3330078125f, 0.576171875f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(armReciprocalEstimate(c.value), c.reciprocal) << c.value;
        EXPECT_FLOAT_EQ(armReciprocalSqrtEstimate(c.value), c.reciprocalSqrt) << c.value;
    }
    EXPECT_TRUE(std::isinf(armReciprocalEstimate(0.0f)));
    EXPECT_TRUE(std::isinf(armReciprocalSqrtEstimate(1e-40f)));  // denormals flush to zero
    EXPECT_TRUE(std::isnan(armReciprocalSqrtEstimate(-1.0f)));
    EXPECT_EQ(armReciprocalSqrtEstimate(INFINITY), 0.0f);
    EXPECT_EQ(armReciprocalEstimate(-INFINITY), -0.0f);
    EXPECT_NEAR(armReciprocalEstimate(armReciprocalSqrtEstimate(2.0f)), std::sqrt(2.0f), 0.01f);
}

TEST(GradientSpreadTest, FloatSpreads) {
    EXPECT_FLOAT_EQ(gradientSpreadFloat(kSpreadReflect, 1.25f), 0.75f);
    EXPECT_FLOAT_EQ(gradientSpreadFloat(kSpreadReflect, -0.25f), 0.25f);
    EXPECT_FLOAT_EQ(gradientSpreadFloat(kSpreadRepeat, -0.25f), 0.75f);
    EXPECT_FLOAT_EQ(gradientSpreadFloat(kSpreadPad, 1.5f), 1.0f);
    EXPECT_FLOAT_EQ(gradientSpreadFloat(kSpreadPad, -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(gradientSpreadFloat(kSpreadPad, 0.5f), 0.5f);
}

TEST(GradientSpreadTest, DitherMatrixIsTheBayerMatrix) {
    const float firstRow[] = {0, 32, 8, 40, 2, 34, 10, 42};
    const float secondRow[] = {48, 16, 56, 24, 50, 18, 58, 26};
    for (int c = 0; c < 8; c++) {
        EXPECT_FLOAT_EQ(gGradientDither[size_t(c)] * 64, firstRow[c]);
        EXPECT_FLOAT_EQ(gGradientDither[size_t(8 + c)] * 64, secondRow[c]);
    }
}

// A gradient fill prepared on a rasterizer, its inverse matrix scaling
// pixels by `scale` into gradient space.
struct GradientFillFixture : ::testing::Test {
    RenderHost host;
    PixelCanvas canvas{64, 4, kCanvasFormat8888};
    Rasterizer rasterizer{host};
    RColor fill;

    void prepare(bool linear, uint8_t mode, int32_t focal, int32_t scaleA, int32_t scaleB, int aa) {
        MATRIX matrix;
        matrix.setIdentity(MatrixForm::Fixed);
        fill.setGradient(nullptr, linear, mode, focal, matrix,
                         gradientStops({{0, 0xFF000000}, {255, 0xFF0000FF}}));
        MATRIX& inverse = fill.gradientInverse();
        inverse.setFixedScale(scaleA, scaleA);
        inverse.b.fixed = scaleB;
        rasterizer.setup(&canvas, nullptr, aa);
        fill.buildCache(&rasterizer);
    }

    ~GradientFillFixture() override { fill.freeFillData(); }
};

TEST_F(GradientFillFixture, RadialEntriesReach256AtTheUnitCircle) {
    prepare(false, 0, 0, 64 << 16, 0, 4);  // pixel centre x lies at 2^14 (x + 1/2), entry x + 1/2
    ASSERT_EQ(fill.gradient()->kind, kGradientRadial);
    fill.gradientInverse().tx = fill.gradientInverse().ty = -8192;  // entry x at pixel x
    EXPECT_EQ(gradientIndexFixed(&fill, 0, 0), 0);
    EXPECT_EQ(gradientIndexFixed(&fill, 255, 0), 255);
    EXPECT_EQ(gradientIndexFixed(&fill, 256, 0), 256);
    EXPECT_EQ(gradientIndexFixed(&fill, 180, 180), 255);  // radius 254.56: the nearest entry
    EXPECT_EQ(gradientIndexFixed(&fill, 181, 181), 256);  // radius 255.97
    fill.gradientInverse().tx = fill.gradientInverse().ty = 0;
    EXPECT_EQ(gradientIndexFixed(&fill, 0, 0), 1);  // radius 0.71
    EXPECT_EQ(gradientIndexFixed(&fill, 2, 0), 3);  // radius 2.55
}

TEST_F(GradientFillFixture, ReflectMirrorsPastBit8) {
    prepare(true, kSpreadReflect << kSpreadShift, 0, 128 << 16, 0, 4);
    EXPECT_EQ(fill.gradient()->kind, kGradientLinear);
    fill.gradientInverse().tx = -16384;  // half a pixel back: position x + 128 at pixel x
    EXPECT_EQ(gradientIndexFixed(&fill, 172, 0), 212);  // 300 mirrored about 256
    EXPECT_EQ(gradientIndexFixed(&fill, 128, 0), 256);
    EXPECT_EQ(gradientIndexFixed(&fill, 383, 0), 1);
    EXPECT_EQ(gradientIndexFixed(&fill, 384, 0), 0);
    EXPECT_EQ(gradientIndexFixed(&fill, 0, 0), 128);
    SpanPixel span[8];
    gradientSpanLinear(&fill, 170, 178, span);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(span[i].toArgb(), gradientPixelColourFixed(&fill, 170 + i, 0).toArgb()) << i;
    }
}

TEST_F(GradientFillFixture, ZeroRowStepPaintsOneColour) {
    prepare(true, 0, 0, 0x80, 0, 4);
    SpanPixel span[16];
    gradientSpanLinear(&fill, 3, 19, span);
    for (const SpanPixel& p : span) {
        EXPECT_EQ(p.toArgb(), span[0].toArgb());
    }
}

TEST_F(GradientFillFixture, FocalBeyond250ActsAs250) {
    prepare(false, 0, 0x40, 8 << 16, 3 << 14, 4);
    ASSERT_EQ(fill.gradient()->kind, kGradientFocal);
    for (int16_t sign : {1, -1}) {
        for (int32_t x : {0, 7, 20, 33}) {
            fill.gradient()->focal = int16_t(300 * sign);
            int32_t beyond = gradientIndexFixed(&fill, x, 1);
            fill.gradient()->focal = int16_t(250 * sign);
            EXPECT_EQ(gradientIndexFixed(&fill, x, 1), beyond) << x;
        }
    }
}

// A focal point read from content at or past 1.0 (8.8: 256 and more) is
// the largest the renderer draws, never wrapped to the other side: 256 and
// 300 paint as 255 (and so as 250), -300 as -255.
TEST_F(GradientFillFixture, AFocalPointPastTheRangeSaturatesAtItsOwnSide) {
    const struct {
        int32_t given, kept;
    } kCases[] = {{255, 255}, {256, 255}, {300, 255}, {0x7FFF, 255}, {-255, -255}, {-256, -255},
                  {-300, -255}, {-0x8000, -255}, {130, 130}, {-130, -130}};
    for (const auto& c : kCases) {
        prepare(false, 0, c.given, 8 << 16, 3 << 14, 4);
        EXPECT_EQ(fill.gradient()->focal, c.kept) << c.given;
        EXPECT_EQ(fill.gradient()->kind, kGradientFocal) << c.given;
        std::vector<int32_t> indices;
        for (int32_t x : {0, 7, 20, 33})
            indices.push_back(gradientIndexFixed(&fill, x, 1));
        fill.freeFillData();
        prepare(false, 0, c.kept, 8 << 16, 3 << 14, 4);
        size_t at = 0;
        for (int32_t x : {0, 7, 20, 33})
            EXPECT_EQ(gradientIndexFixed(&fill, x, 1), indices[at++]) << c.given << " at " << x;
        fill.freeFillData();
    }
}

TEST_F(GradientFillFixture, FocalSpansStartWhereTheirPixelIs) {
    for (int16_t focal : {0x40, 200}) {  // the estimate path and the double path
        prepare(false, 0, focal, 8 << 16, 3 << 14, 4);
        SpanPixel span[40];
        for (int32_t x0 : {0, 5, 23}) {
            gradientSpanFocal(&fill, x0, x0 + 40, span);
            EXPECT_EQ(span[0].toArgb(), gradientPixelColourFixed(&fill, x0, 0).toArgb())
                << focal << " at " << x0;
            EXPECT_NEAR(span[39].lane[kLaneBlue], gradientPixelColourFixed(&fill, x0 + 39, 0).lane[kLaneBlue],
                        2);
        }
        fill.freeFillData();
    }
}

TEST_F(GradientFillFixture, FloatDitherRoundsHalvesByColumn) {
    prepare(true, 0, 0, 0, 0, 8);
    float(*ramp)[4] = fill.gradient()->floatRamp;
    ASSERT_NE(ramp, nullptr);
    for (int j = 0; j < kRampEntries; j++) {
        ramp[j][0] = ramp[j][1] = ramp[j][2] = 10.5f;
        ramp[j][3] = 255.0f;
    }
    EXPECT_EQ(gradientPixelColourFloat(&fill, 0, 0).lane[kLaneRed], 10);
    EXPECT_EQ(gradientPixelColourFloat(&fill, 1, 0).lane[kLaneRed], 11);  // dither 32/64
    SpanPixel span[2];
    gradientSpanLinearFloat(&fill, 0, 2, span);
    EXPECT_EQ(span[0].lane[kLaneGreen], 10);
    EXPECT_EQ(span[1].lane[kLaneGreen], 11);
}

// The radial steps of eight and four pixels, each called whatever this
// processor's spans use, from terms that keep the position in the ramp, run
// past its ends by many periods, reach 2^24, 2^31 and infinity, go
// negative, or are NaN, on every dither column and spread, over a ramp of
// fractional entries.
TEST_F(GradientFillFixture, RadialStepsMatchTheOnePixelRule) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<FocalRow> rows = {
        {0.0, 0.0, 0.3, 0.001, 1e-5},        {-0.0, 0.0, -0.0, 0.0, 0.0},
        {0.2, 0.003, 0.5, -0.01, 2e-4},      {5.7, 0.37, 40.0, 3.0, 0.5},
        {-3.3, -0.1, 0.01, 0.02, 0.0},       {0.0, 0.0, 1e13, 3e12, 1e11},
        {0.0, 0.0, 1e20, 1e19, 1e18},        {0.0, 0.0, 1e40, 0.0, 0.0},
        {kNaN, 0.0, 1.0, 0.0, 0.0},          {0.0, 0.0, kNaN, 1.0, 0.0},
        {0.0, kInfinity, 1.0, 0.0, 0.0},     {-kInfinity, 0.0, 1.0, 0.0, 0.0},
        {0.0, 0.0, 0.25, -0.0625, 0.015625}, {-1e-9, 1e-10, 0.0, 0.0, 0.0},
        {0.99, 0.0, 1e-4, 0.0, 0.0},
    };
    std::mt19937 random(2048);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 40; i++) {
        double scale = std::ldexp(1.0, int(random() % 12) - 4);
        rows.push_back({unit(random) * scale, unit(random) * scale / 64,
                        std::fabs(unit(random)) * scale * scale, unit(random) * scale * scale / 32,
                        std::fabs(unit(random)) * scale * scale / 1024});
    }
    prepare(false, 0, 0, 64 << 16, 0, 16);
    RGradient& g = *fill.gradient();
    ASSERT_NE(g.floatRamp, nullptr);
    std::uniform_real_distribution<float> channel(0.0f, 255.0f);
    for (int j = 0; j < kRampEntries; j++) {
        for (float& c : g.floatRamp[j]) {
            c = channel(random);
        }
    }
    struct Steps {
        int32_t (*run)(const RGradient&, FocalRow&, int32_t, int32_t, int32_t, SpanPixel*);
        int32_t pixels;  // a step
    };
    std::vector<Steps> steps;
#if defined(__SSE2__)
    steps.push_back({radialFloatRunFour, 4});  // built where 128-bit registers are the baseline
#endif
    if (wideKernelsAvailable()) {
        steps.push_back({wideRadialFloatRun, 8});
    }
    for (int spread = 0; spread < 4; spread++) {
        g.mode = uint8_t(spread << kSpreadShift);
        for (const FocalRow& terms : rows) {
            for (int32_t x : {-5, 0, 1, 3, 6, 13}) {
                for (int32_t count : {8, 15, 40}) {
                    for (const Steps& each : steps) {
                        int32_t y = x + count;
                        SpanPixel span[40];
                        FocalRow row = terms;
                        int32_t done = each.run(g, row, x, count, y, span);
                        ASSERT_EQ(done, count - count % each.pixels);
                        FocalRow expected = terms;
                        for (int32_t i = 0; i < done; i++) {
                            SpanPixel one = radialFloatPixel(g, expected.u, expected.w, x + i, y);
                            ASSERT_EQ(std::memcmp(span[i].lane, one.lane, sizeof one.lane), 0)
                                << each.pixels << " " << spread << " " << terms.u << " " << terms.w << " at "
                                << x << " + " << i;
                            expected.advance();
                        }
                        ASSERT_EQ(std::memcmp(&row, &expected, sizeof row), 0);
                    }
                }
            }
        }
    }
}

TEST_F(GradientFillFixture, MissingRampPaintsOpaqueRed) {
    MATRIX matrix;
    matrix.setIdentity(MatrixForm::Fixed);
    GradientDescription d = gradientStops({{0, 0x80000000}, {255, 0xFF0000FF}});
    fill.setGradient(nullptr, true, 0, 0, matrix, d);
    EXPECT_EQ(fill.blendMode, kFillTransparent);
    EXPECT_EQ(fill.colour.toArgb(), 0xFFFF0000u);  // what it paints until a ramp is had
}

}  // namespace
