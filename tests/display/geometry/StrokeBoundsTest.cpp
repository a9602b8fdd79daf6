// How far strokes grow a shape's mapped edge bounds: scaling strokes by
// their scaled half width, fixed-width strokes by their width in
// sub-pixels, rotated ones by 142 %, wide ones without wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "display/geometry/StrokeBounds.h"

namespace {

MATRIX scaledBy(float scale, float degrees) {
    MATRIX m;
    m.setFloatRotation(degrees);
    MATRIX s;
    s.setFloatScale(scale, scale);
    MATRIX out;
    MATRIX::concat(m, s, out);
    return out;
}

TEST(StrokeBoundsTest, GrowthByLineScaleAndRotation) {
    const SRECT edge{0, 2000, 0, 2000};
    const struct {
        const char* what;
        int32_t halfWidth;
        float scale;
        float degrees;
        uint8_t lineScale;
        int32_t aa;
        int32_t grow;
    } cases[] = {
        {"a scaling stroke grows by its scaled half width", 20, 2, 0, kLineScaleScaling, 4, 40},
        {"a 4-twip stroke at 45 degrees: 142 % of 20", 2, 10, 45, kLineScaleScaling, 4, 28},
        {"non-scaling 40 twips at scale 0.1: 40 x aa / 20", 40, 0.1f, 0, kLineScaleFixed, 4, 8},
        {"non-scaling with a larger aa", 40, 0.1f, 0, kLineScaleFixed, 16, 32},
        {"both kinds take the larger: the scaled one", 40, 2, 0, kLineScaleBoth, 4, 80},
        {"no stroke grows nothing", 0, 3, 0, kLineScaleBoth, 4, 0},
    };
    for (const auto& c : cases) {
        const SRECT outer{-c.halfWidth, 2000 + c.halfWidth, -c.halfWidth, 2000 + c.halfWidth};
        const MATRIX matrix = scaledBy(c.scale, c.degrees);
        SRECT mapped;
        matrix.transformRect(edge, mapped);
        SRECT out;
        strokeBounds(edge, outer, matrix, c.lineScale, c.aa, out);
        EXPECT_EQ(mapped.xmin - out.xmin, c.grow) << c.what;
        EXPECT_EQ(out.xmax - mapped.xmax, c.grow) << c.what;
        EXPECT_EQ(mapped.ymin - out.ymin, c.grow) << c.what;
        EXPECT_EQ(out.ymax - mapped.ymax, c.grow) << c.what;
    }
}

TEST(StrokeBoundsTest, AHugeStrokeSaturatesInsteadOfWrapping) {
    const SRECT edge{0, 20, 0, 20};
    const SRECT outer{-2000000000, 2000000020, -2000000000, 2000000020};
    SRECT out;
    strokeBounds(edge, outer, scaledBy(1, 30), kLineScaleBoth, 16, out);
    EXPECT_LT(out.xmin, 0);
    EXPECT_EQ(out.xmax, INT32_MAX);
    EXPECT_LT(out.ymin, 0);
    EXPECT_EQ(out.ymax, INT32_MAX);
}

}  // namespace
