#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/geometry/Matrix.h"
#include "render/gpu/vector/GPUEdge.h"
#include "render/gpu/vector/GpuMatrices.h"

namespace {

GPUEdge curve(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x1, int32_t y1, uint16_t flags = 0) {
    GPUEdge e;
    e.x0 = x0, e.y0 = y0, e.cx = cx, e.cy = cy, e.x1 = x1, e.y1 = y1;
    e.flags = flags;
    return e;
}

GPUEdge line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return curve(x0, y0, x0, y0, x1, y1, GPUEdge::kStraight);
}

TEST(GPUEdge, ControlPointsOnTheChordMakeLines) {
    const struct {
        GPUEdge edge;
        bool straight;
    } cases[] = {
        {curve(0, 0, 1, 2, 3, 5), true},           // the truncated midpoint
        {curve(0, 0, 3, 3, 10, 10), true},         // inside the segment
        {curve(0, 0, 0, 0, 10, 10), true},         // at the start
        {curve(0, 0, 10, 10, 10, 10), true},       // at the end
        {curve(0, 0, 15, 15, 10, 10), false},      // collinear past the end
        {curve(0, 0, 5, 0, 10, 10), false},        // off the line
        {curve(-3, 0, -1, 0, 0, 0), true},         // (-3 + 0) / 2 truncates to -1
    };
    for (const auto& each : cases)
        EXPECT_EQ(each.edge.computeStraight(), each.straight) << each.edge.cx << ", " << each.edge.cy;
}

TEST(GPUEdge, OrientationPutsTheLowerEndFirstAndFlipsDirectionAndWinding) {
    GPUEdge vertical = line(0, 10, 0, 0);
    vertical.orient();
    EXPECT_EQ(vertical.y0, 0);
    EXPECT_EQ(vertical.y1, 10);
    EXPECT_EQ(vertical.flags & (GPUEdge::kReversed | GPUEdge::kNegativeWinding),
              GPUEdge::kReversed | GPUEdge::kNegativeWinding);
    GPUEdge rightward = line(0, 10, 5, 0);
    rightward.orient();
    EXPECT_EQ(rightward.flags & GPUEdge::kReversed, 0);
}

TEST(GPUEdge, YAtIsExactAtTheEndsAndTruncatesTowardZero) {
    const struct {
        GPUEdge edge;
        int32_t x;
        int32_t y;
    } cases[] = {
        {line(0, 0, 3, 10), 1, 3},
        {line(0, 0, 3, -10), 1, -3},
        {line(0, 7, 3, 10), 0, 7},
        {line(0, 7, 3, 10), 3, 10},
        {curve(0, 0, 50, 100, 100, 0), 50, 50},
        {curve(0, 0, 50, 100, 100, 0), 0, 0},
        {curve(0, 0, 50, 100, 100, 0), 100, 0},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.edge.yAt(each.x), each.y) << each.x;
        EXPECT_NEAR(each.edge.yAtFloat(each.x), float(each.y), 1.0f) << each.x;
    }
}

TEST(GPUEdge, SplittingSharesThePointAndKeepsCapsWithThePathEnds) {
    const struct {
        uint16_t flags;
        uint16_t firstCaps;
        uint16_t secondCaps;
    } cases[] = {
        {GPUEdge::kCapAtStart | GPUEdge::kCapAtEnd, GPUEdge::kCapAtStart, GPUEdge::kCapAtEnd},
        {GPUEdge::kReversed | GPUEdge::kCapAtStart, 0, GPUEdge::kCapAtStart},
        {GPUEdge::kReversed | GPUEdge::kCapAtEnd, GPUEdge::kCapAtEnd, 0},
    };
    for (const auto& each : cases) {
        GPUEdge first = curve(0, 0, 50, 100, 100, 0, each.flags);
        GPUEdge second;
        EXPECT_FALSE(first.splitAt(second, 32768, true));
        EXPECT_EQ(first.x1, 50);
        EXPECT_EQ(first.y1, 50);
        EXPECT_EQ(second.x0, first.x1);
        EXPECT_EQ(second.y0, first.y1);
        EXPECT_EQ(first.cx, 25);
        EXPECT_EQ(second.cx, 75);
        const uint16_t caps = GPUEdge::kCapAtStart | GPUEdge::kCapAtEnd;
        EXPECT_EQ(first.flags & caps, each.firstCaps) << each.flags;
        EXPECT_EQ(second.flags & caps, each.secondCaps) << each.flags;
    }
}

TEST(GPUEdge, ExtremumSplitsMakeMonotoneHalves) {
    GPUEdge first = curve(0, 0, 100, 50, 0, 100);
    GPUEdge second;
    ASSERT_TRUE(first.splitAtXExtremum(second, true));
    EXPECT_EQ(first.cx, first.x1);
    EXPECT_EQ(second.cx, second.x0);
    EXPECT_EQ(first.x1, 50);
    // A control x past the end but at t = 1 only snaps.
    GPUEdge flat = curve(0, 0, 10, 5, 10, 10);
    EXPECT_FALSE(flat.splitAtXExtremum(second, true));
    EXPECT_TRUE(flat.straight());
}

TEST(GPUEdge, FlatteningEmitsQuarterPointsButNotTheMiddle) {
    const GPUEdge arch = curve(0, 0, 50, 100, 100, 0);
    float points[GPUEdge::kMaxFlattenedFloats];
    float normals[GPUEdge::kMaxFlattenedFloats];
    ASSERT_EQ(arch.flattenWithNormals(points, normals, 200.0f, GPUEdge::kFlattenDepth), 8);
    const std::vector<float> expected{0, 0, 25, 37.5f, 75, 37.5f, 100, 0};
    EXPECT_EQ(std::vector<float>(points, points + 8), expected);
    EXPECT_EQ(normals[0], -100.0f);
    EXPECT_EQ(normals[1], 50.0f);
    EXPECT_EQ(arch.flatten(points, 3000.0f, GPUEdge::kFlattenDepth), 4);
    // Depth 7 bounds the points whatever the tolerance.
    EXPECT_EQ(arch.flatten(points, 0.0f, GPUEdge::kFlattenDepth), 2 * 256);
    EXPECT_EQ(line(0, 0, 10, 0).flattenWithNormals(points, normals, 0.0f, 7), 4);
}

TEST(GPUEdge, IntersectionsOfLinesAndCurves) {
    IntersectionPoints out;
    const GPUEdge rising = line(0, 0, 100, 100);
    const GPUEdge falling = line(0, 100, 100, 0);
    ASSERT_EQ(intersectEdges(rising, falling, out), 1);
    EXPECT_FLOAT_EQ(out.x[0], 50.0f);
    EXPECT_FLOAT_EQ(out.y[0], 50.0f);
    EXPECT_EQ(intersectEdges(rising, line(0, 0, 100, 0), out), 0);
    EXPECT_EQ(intersectEdges(rising, line(0, 50, 100, 100), out), 0);

    // Monotone pieces, as the tessellator hands them over.
    const GPUEdge bend = curve(0, 0, 0, 100, 100, 100);
    const GPUEdge twin = bend;
    EXPECT_EQ(intersectEdges(bend, twin, out), 0);
    ASSERT_EQ(intersectEdges(bend, falling, out), 1);
    EXPECT_NEAR(out.x[0], 25.0f, 0.5f);
    EXPECT_NEAR(out.y[0], 75.0f, 0.5f);
}

TEST(GPUEdge, ChordProductsOfWideCoordinatesStayExact) {
    // Differences far past 2^23 units: the 24.8 products need more than
    // 64 bits.
    const int32_t h = 1 << 30;
    const GPUEdge bend = curve(-h, 0, -h, h, h, h);
    const GPUEdge level = line(-h, h / 2, h, h / 2);
    IntersectionPoints out;
    ASSERT_EQ(intersectEdges(bend, level, out), 1);
    EXPECT_NEAR(out.x[0], -0.828427f * float(h), h * 0.01f);
    EXPECT_NEAR(out.y[0], float(h / 2), h * 0.01f);
}

TEST(GPUEdge, StepperReachesTheExactEndAfterEightSteps) {
    EdgeStepper stepper;
    stepper.init(curve(0, 0, 50, 100, 101, 3), 8);
    EXPECT_EQ(stepper.counter, 0);
    while (stepper.counter < 8)
        stepper.advance();
    EXPECT_EQ(stepper.nextX, 101 << 8);
    EXPECT_EQ(stepper.nextY, 3 << 8);
}

TEST(GpuMatrices, ConversionsAndInversion) {
    MATRIX fixed{};
    fixed.a.fixed = 0x18000;
    fixed.d.fixed = -0x8000;
    fixed.tx = 7;
    const GpuFloatMatrix converted = floatMatrixFromMATRIX(fixed);
    EXPECT_EQ(converted.a, 1.5f);
    EXPECT_EQ(converted.d, -0.5f);
    EXPECT_EQ(converted.tx, 7.0f);
    MATRIX real{};
    real.setFloatScale(1.5f, -0.25f);
    EXPECT_EQ(fixedMatrixFromMATRIX(real).a, 0x18000);
    EXPECT_EQ(fixedMatrixFromMATRIX(real).d, -0x4000);

    const struct {
        GpuFloatMatrix in;
        GpuFloatMatrix out;
    } cases[] = {
        {{2, 0, 0, 4, 6, 8}, {0.5f, 0, 0, 0.25f, -3, -2}},
        {{0, 1, 1, 0, 3, 5}, {0, 1, 1, 0, -5, -3}},
        {{1, 2, 2, 4, 3, 5}, {}},
        {{0, 0, 0, 4, 3, 5}, {}},
    };
    for (const auto& each : cases) {
        GpuFloatMatrix m = each.in;
        m.invert();
        EXPECT_FLOAT_EQ(m.a, each.out.a);
        EXPECT_FLOAT_EQ(m.b, each.out.b);
        EXPECT_FLOAT_EQ(m.c, each.out.c);
        EXPECT_FLOAT_EQ(m.d, each.out.d);
        EXPECT_FLOAT_EQ(m.tx, each.out.tx);
        EXPECT_FLOAT_EQ(m.ty, each.out.ty);
    }
}

}  // namespace
