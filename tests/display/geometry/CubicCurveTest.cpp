// Cubic curves cut into quadratic pieces: the first piece accepted fixes the
// depth of all, a flat cubic is one piece, a deep one stops at 32; and the
// exact bounds reach the curve, not its controls.
#include <gtest/gtest.h>

#include "display/geometry/CubicCurve.h"

namespace {

TEST(CubicCurveTest, TheFirstAcceptedPieceFixesTheDepthOfEveryPiece) {
    const CubicCurve arch{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}};
    const CubicCurve straight{{{0, 0}, {33, 0}, {66, 0}, {100, 0}}};
    struct Case {
        const char* name;
        CubicCurve cubic;
        float tolerance;
        int pieces;
    };
    // The arch's leftmost piece is flat enough at depth 2 for a tolerance
    // of 1: its other pieces, bent more, are cut no deeper.
    const Case cases[] = {
        {"depth 2", arch, 1.0f, 4}, {"deepest", arch, 0.0001f, 32}, {"straight", straight, 1.0f, 1}};
    for (const Case& c : cases) {
        CubicPieces pieces;
        approximateCubic(c.cubic, 0, c.tolerance, pieces);
        EXPECT_EQ(pieces.count, 2 * c.pieces) << c.name;
        EXPECT_EQ(pieces.points[pieces.count - 1].x, c.cubic.p[3].x) << c.name << ": ends on the anchor";
    }
}

TEST(CubicCurveTest, BoundsReachTheCurvesExtremesNotItsControls) {
    const FloatRect arch = cubicBounds(CubicCurve{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    EXPECT_FLOAT_EQ(arch.ymin, 0);
    EXPECT_FLOAT_EQ(arch.ymax, 75);
    EXPECT_FLOAT_EQ(arch.xmin, 0);
    EXPECT_FLOAT_EQ(arch.xmax, 100);
    // An S overshooting both anchors along x.
    const FloatRect s = cubicBounds(CubicCurve{{{0, 0}, {600, 0}, {-500, 10}, {100, 10}}});
    EXPECT_GT(s.xmax, 100);
    EXPECT_LT(s.xmax, 600);
    EXPECT_LT(s.xmin, 0);
    EXPECT_GT(s.xmin, -500);
}

}  // namespace
