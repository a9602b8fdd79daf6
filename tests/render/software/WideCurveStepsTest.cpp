// Eight or sixteen float curves stepped together land where each, stepped
// alone row by row, lands: rounded x on every row and the state left in its record, for
// curves that stop early, never step, or run out of the integer range.
#include "render/software/WideCurveSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/software/RActiveEdge.h"
#include "render/software/kernels/FloatRounding.h"
#include "render/software/kernels/WideKernels.h"

#if defined(TILERUNNER_WIDE_CURVE_STEPS)

namespace {

// One curve's walk: on each row, steps while its y is short of the row and
// steps are left, then its x rounded.
void stepAlone(RActiveEdge& edge, int32_t y, int32_t count, int32_t* xs) {
    auto& c = edge.floatCurve;
    xs[0] = edge.x;
    for (int32_t k = 1; k <= count; k++) {
        while (c.y < float(y + k) && c.steps > 0) {
            c.x += c.dx;
            c.y += c.dy;
            c.dx += c.ddx;
            c.dy += c.ddy;
            c.steps--;
        }
        xs[k] = roundFloatToInt32(c.x);
    }
    edge.x = xs[count];
}

TEST(WideCurveStepsTest, CurvesSteppedTogetherStepAsEachAlone) {
    if (!wideKernelsAvailable()) {
        GTEST_SKIP() << "256-bit kernels off here (no AVX2, or TILERUNNER_NARROW_KERNELS)";
    }
    struct Case {
        const char* name;
        float scale;       // of the x and its differences
        int32_t maxSteps;  // 0: none left
        bool onRows;       // y lands on the rows exactly
    };
    const Case cases[] = {
        {"glyph sized", 64.0f, 40, false},          {"few steps left", 64.0f, 3, false},
        {"no steps left", 64.0f, 0, false},         {"beyond the integer range", 4.0e9f, 40, false},
        {"steps landing on rows", 64.0f, 40, true},
    };
    std::mt19937 random(8);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    using Stepper = void (*)(RActiveEdge* const*, int32_t, int32_t, int32_t*, size_t);
    const struct {
        int curves;
        Stepper step;
    } groups[] = {{8, stepEightFloatCurves}, {16, stepSixteenFloatCurves}};
    for (const auto& group : groups) {
        for (const Case& c : cases) {
            for (int round = 0; round < 50; round++) {
                const int32_t y = int32_t(random() % 100), count = 1 + int32_t(random() % 16);
                RActiveEdge together[16] = {}, alone[16] = {};
                RActiveEdge* curves[16];
                for (int i = 0; i < group.curves; i++) {
                    auto& f = together[i].floatCurve;
                    f.x = c.scale * unit(random);
                    f.y = float(y) - 0.5f * std::abs(unit(random));
                    f.dx = c.scale * unit(random) / 8;
                    f.dy = 0.25f + std::abs(unit(random));
                    f.ddx = c.scale * unit(random) / 64;
                    f.ddy = unit(random) / 16;
                    if (c.onRows) {
                        f.y = float(y - 1);
                        f.dy = 0.5f;
                        f.ddy = 0.0f;
                    }
                    f.steps = c.maxSteps ? 1 + int32_t(random() % uint32_t(c.maxSteps)) : 0;
                    together[i].kind = kEdgeFloatCurve;
                    together[i].x = roundFloatToInt32(f.x);
                    alone[i] = together[i];
                    curves[i] = &together[i];
                }
                constexpr size_t kStride = 20;
                std::vector<int32_t> xs(16 * kStride), expected(16 * kStride);
                group.step(curves, y, count, xs.data(), kStride);
                for (int i = 0; i < group.curves; i++) {
                    stepAlone(alone[i], y, count, expected.data() + size_t(i) * kStride);
                    for (int32_t k = 0; k <= count; k++) {
                        ASSERT_EQ(xs[size_t(i) * kStride + size_t(k)],
                                  expected[size_t(i) * kStride + size_t(k)])
                            << c.name << ", curve " << i << ", row " << k;
                    }
                    const auto &got = together[i].floatCurve, &want = alone[i].floatCurve;
                    EXPECT_EQ(got.x, want.x) << c.name;
                    EXPECT_EQ(got.y, want.y) << c.name;
                    EXPECT_EQ(got.dx, want.dx) << c.name;
                    EXPECT_EQ(got.dy, want.dy) << c.name;
                    EXPECT_EQ(got.steps, want.steps) << c.name;
                    EXPECT_EQ(together[i].x, alone[i].x) << c.name;
                }
            }
        }
    }
}

}  // namespace

#endif
