#include "display/geometry/Curve.h"

#include <gtest/gtest.h>

#include "display/geometry/FloatGeometry.h"
#include "tests/display/support/CurveRecords.h"

namespace {

TEST(CurveTest, ExactBoundsFollowTheExtremum) {
    SCURVE c = curveOf({0, 0}, {10, 20}, {20, 0});
    SRECT b = c.bounds();
    EXPECT_EQ(b.xmin, 0);
    EXPECT_EQ(b.xmax, 20);
    EXPECT_EQ(b.ymin, 0);
    EXPECT_EQ(b.ymax, 10);
    EXPECT_EQ(c.hullBounds().ymax, 20);
    SCURVE inside = curveOf({0, 0}, {5, 6}, {10, 12});
    SRECT ib = inside.bounds();
    EXPECT_EQ(ib.xmax, 10);
    EXPECT_EQ(ib.ymax, 12);
}

TEST(CurveTest, LinesPutTheirControlAtTheRoundedDownMidpoint) {
    SCURVE c = lineOf({0, 0}, {3, 5});
    EXPECT_EQ(c.control.x, 1);
    EXPECT_EQ(c.control.y, 2);
    c = lineOf({-3, -5}, {0, 0});
    EXPECT_EQ(c.control.x, -2);
    EXPECT_EQ(c.control.y, -3);
    EXPECT_EQ(c.isLine, 1);
    EXPECT_EQ(c.flatness(), 0);
    c.setLineFromFloats({0.0f, 0.0f}, {3.0f, 5.0f});
    EXPECT_EQ(c.control.x, 2);  // 1.5 to even
    EXPECT_EQ(c.control.y, 2);
}

TEST(CurveTest, RayCountsTheLowerEndOfALineOnly) {
    SCURVE line = lineOf({10, 0}, {10, 20});
    EXPECT_EQ(line.rayCrossings({0, 20}, 0), 0);
    EXPECT_EQ(line.rayCrossings({0, 0}, 0), 1);
    EXPECT_EQ(line.rayCrossings({0, 10}, 0), 1);
    EXPECT_EQ(line.rayCrossings({11, 10}, 0), 0);  // wholly to the left
    SCURVE arch = curveOf({0, 0}, {100, 200}, {200, 0});
    // Wholly to the right with both ends at one height: the crossings cancel.
    EXPECT_EQ(arch.rayCrossings({-10, 50}, 0), 0);
    EXPECT_EQ(arch.rayCrossings({100, 50}, 0), 1);
    EXPECT_EQ(arch.rayCrossings({100, 150}, 0), 0);
}

TEST(CurveTest, DeepRecursionStops) {
    SCURVE huge = curveOf({-100000000, 0}, {0, 200000000}, {100000000, 0});
    EXPECT_EQ(huge.rayCrossings({0, 50000000}, 0), 1);
}

TEST(CurveTest, SplittingKeepsTheEnds) {
    SCURVE c = curveOf({0, 0}, {10, 20}, {20, 0});
    SCURVE first, second;
    c.splitHalf(first, second);
    EXPECT_EQ(first.control.x, 5);
    EXPECT_EQ(first.anchor2.x, 10);
    EXPECT_EQ(first.anchor2.y, 10);
    EXPECT_EQ(second.control.x, 15);
    c.splitAt(0x4000, first, second);
    EXPECT_EQ(first.anchor2.x, 6);  // every product rounded on its own
    EXPECT_EQ(first.anchor2.y, 8);
    c.reverse();
    EXPECT_EQ(c.anchor1.x, 20);
    SCURVE copy;
    c.reversedCopy(copy);
    EXPECT_EQ(copy.anchor1.x, 0);
}

TEST(CurveTest, FittingScalesTheLongerArm) {
    SCURVE c = curveOf({0, 0}, {0, 10}, {20, 0});
    SCURVE fitted;
    c.fitBetween(fitted, {0, 0}, {40, 0});
    EXPECT_EQ(fitted.control.x, 40 - 40);  // arm2 (−20, 10) is longer, scaled by 2
    EXPECT_EQ(fitted.control.y, 20);
    SCURVE point = curveOf({5, 5}, {8, 9}, {5, 5});
    point.fitBetween(fitted, {0, 0}, {0, 0});
    EXPECT_EQ(fitted.control.x, 3);  // scale 1.0
    EXPECT_EQ(fitted.control.y, 4);
    c.fitBetween(fitted, {7, 7}, {7, 7});
    EXPECT_EQ(fitted.control.x, 7);  // p1 = p2: the control is the anchor
}

TEST(CurveTest, FlatnessAndBulge) {
    SCURVE c = curveOf({0, 0}, {10, 20}, {20, 0});
    EXPECT_EQ(c.flatness(), 20);
    EXPECT_TRUE(c.isBulging());
    EXPECT_FALSE(curveOf({0, 0}, {10, 1}, {20, 0}).isBulging());
}

}  // namespace
