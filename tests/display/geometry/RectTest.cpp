#include "display/geometry/Rect.h"

#include <gtest/gtest.h>

#include "display/geometry/ColorAlpha.h"
#include "display/geometry/FloatGeometry.h"

namespace {

void expectRect(const SRECT& r, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
    EXPECT_EQ(r.xmin, xmin);
    EXPECT_EQ(r.xmax, xmax);
    EXPECT_EQ(r.ymin, ymin);
    EXPECT_EQ(r.ymax, ymax);
}

TEST(RectTest, TouchingRectanglesIntersectToADegenerateOne) {
    SRECT out;
    srectIntersect(out, {0, 10, 0, 10}, {10, 20, 0, 10});
    expectRect(out, 10, 10, 0, 10);
    EXPECT_FALSE(out.isEmpty());
    srectIntersect(out, {0, 10, 0, 10}, {11, 20, 0, 10});
    EXPECT_TRUE(out.isEmpty());
    srectIntersect(out, SRECT::empty(), {0, 10, 0, 10});
    EXPECT_TRUE(out.isEmpty());
    SRECT inPlace{0, 10, 0, 10};
    srectIntersect(inPlace, inPlace, {5, 20, -5, 5});
    expectRect(inPlace, 5, 10, 0, 5);
}

TEST(RectTest, EmptyIsRecognisedByXminAlone) {
    SRECT r = SRECT::empty();
    EXPECT_EQ(r.xmin, 0x7FFFFFF);
    r.ymax = 3;
    EXPECT_TRUE(r.isEmpty());
}

TEST(RectTest, CornersStartAtTheBottomLeft) {
    SRECT r{0, 10, 20, 41};
    const SPOINT expected[] = {{0, 41},  {10, 41}, {10, 20}, {0, 20}, {5, 41},
                               {10, 30}, {5, 20},  {0, 30},  {5, 30}};
    for (int i = 0; i < 9; i++) {
        SPOINT p = r.getCorner(i);
        EXPECT_EQ(p.x, expected[i].x) << i;
        EXPECT_EQ(p.y, expected[i].y) << i;
    }
    SRECT negative{-3, 0, -3, 0};
    EXPECT_EQ(negative.getCorner(8).x, -2);  // arithmetic shift rounds down
}

TEST(RectTest, ExpandAndInsetTurnInsideOutToEmpty) {
    SRECT r = SRECT::empty();
    r.expand(20);
    EXPECT_TRUE(r.isEmpty());
    r = {0, 10, 0, 10};
    r.expand(-6);
    EXPECT_TRUE(r.isEmpty());
    r = {0, 10, 0, 10};
    r.inset(5);
    expectRect(r, 5, 5, 5, 5);
    r.expand(2);
    expectRect(r, 3, 7, 3, 7);
}

TEST(RectTest, NearlyEqualTreatsEmptyApart) {
    EXPECT_FALSE(srectNearlyEqual(SRECT::empty(), {0, 1, 0, 1}, 1 << 30));
    EXPECT_TRUE(srectNearlyEqual(SRECT::empty(), SRECT::empty(), 0));
    EXPECT_TRUE(srectNearlyEqual({0, 10, 0, 10}, {2, 8, -2, 12}, 2));
    EXPECT_FALSE(srectNearlyEqual({0, 10, 0, 10}, {3, 10, 0, 10}, 2));
}

TEST(RectTest, UnionPointGrowsFromEmpty) {
    SRECT r = SRECT::empty();
    srectUnionPoint(r, {5, 7});
    expectRect(r, 5, 5, 7, 7);
    srectUnionPoint(r, {-1, 9});
    expectRect(r, -1, 5, 7, 9);
    FloatRect f = FloatRect::empty();
    floatRectUnionPoint(f, {1.5f, 2.5f});
    floatRectUnionPoint(f, {3.5f, -0.5f});
    floatRectToSRECT(r, f);
    expectRect(r, 2, 4, 0, 2);  // ties to even
}

TEST(RectTest, HugeAndMapSubRect) {
    SRECT r;
    srectSetHuge(r);
    expectRect(r, -4194304, 4194303, -4194304, 4194303);
    SRECT target{0, 200, 0, 100};
    srectMapSubRect(target, {0, 10, 0, 10}, {2, 8, 0, 5});
    expectRect(target, 40, 160, 0, 50);
    SRECT thin{0, 10, 0, 10};
    srectMapSubRect(thin, {5, 5, 0, 0}, {6, 7, 1, 2});  // zero-size sources divide by 1
    expectRect(thin, 10, 30, 10, 30);
}

TEST(RectTest, PointAnglesAndCircles) {
    EXPECT_EQ(pointAngle({0, 10}, {0, 0}), 90 << 16);
    EXPECT_EQ(pointAngle({-5, 0}, {0, 0}), 180 << 16);
    SPOINT p;
    pointOnCircle(p, 100, 90 << 16, {10, 10});
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 110);
    EXPECT_EQ(pointApproxLength({-3, 4}), 6);
    EXPECT_EQ(pointLength({3, -4}), 5);
    SPOINT v{3, 4};
    pointSetLength(v, 10);
    EXPECT_EQ(v.x, 6);
    EXPECT_EQ(v.y, 8);
    SPOINT zero{0, 0};
    pointSetLength(zero, 10);
    EXPECT_EQ(zero.x, 0);
}

TEST(RectTest, ColourPremultiplicationRoundTrips) {
    EXPECT_EQ(multiplyColorByAlpha(0xFFFFFFFF, 128), 0x80808080u);
    EXPECT_EQ(unmultiplyColorByAlpha(0x80808080), 0x80FFFFFFu);
    EXPECT_EQ(multiplyColorByAlpha(0x12345678, 0), 0u);
    EXPECT_EQ(multiplyColorByAlpha(0x12345678, 0x1FF), 0x12345678u);  // only the low byte counts
    EXPECT_EQ(unmultiplyColorByAlpha(0), 0u);
    EXPECT_EQ(unmultiplyColorByAlpha(0xFF102030), 0xFF102030u);
    EXPECT_EQ(gUnpremultiplyTable[0], 0u);
    EXPECT_EQ(gUnpremultiplyTable[3], 21760u);
}

}  // namespace
