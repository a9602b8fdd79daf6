// The scaler's arithmetic: rounding directions and saturation of the 26.6
// and 16.16 helpers, the font-unit scaler forms per size, and the size
// transform's GETINFO bits.
#include <gtest/gtest.h>

#include <climits>

#include "text/engine/truetype/ScalerMath.h"

namespace {

TEST(ScalerMathTest, MulDivRoundsAwayFromZeroAndSaturates) {
    EXPECT_EQ(mulDivRound(3, 1, 2), 2);
    EXPECT_EQ(mulDivRound(-3, 1, 2), -2);
    EXPECT_EQ(mulDivRound(3, 1, -2), -2);
    EXPECT_EQ(mulDivRound(5, 7, 0), INT32_MAX);
    EXPECT_EQ(mulDivRound(-5, 7, 0), INT32_MIN);
    EXPECT_EQ(mulDivRound(0, 7, 0), INT32_MAX);
    EXPECT_EQ(mulDivRound(INT32_MAX, INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(mulDivRound(INT32_MAX, INT32_MAX, -1), INT32_MIN);
}

TEST(ScalerMathTest, TwentySixDotSixProductsAndQuotients) {
    // Short path: both operands within ±46340, ties toward plus infinity.
    EXPECT_EQ(mul26Dot6(46340, 46340), int32_t((int64_t(46340) * 46340 + 32) >> 6));
    // Long path: exact product of magnitudes.
    EXPECT_EQ(mul26Dot6(46341, 64), 46341);
    EXPECT_EQ(mul26Dot6(-46341, 64), -46341);
    EXPECT_EQ(mul26Dot6(-1, 32), 0);  // -0.5 rounds up on the short path
    // One pixel over three pixels truncates; over 3/64 pixel likewise.
    EXPECT_EQ(div26Dot6(64, 192), 21);
    EXPECT_EQ(div26Dot6(-64, 192), -21);
    EXPECT_EQ(div26Dot6(64, 3), 1365);
    EXPECT_EQ(div26Dot6(0x4000000, 1), INT32_MAX);
    EXPECT_EQ(div26Dot6(-0x4000000, 1), INT32_MIN);
    EXPECT_EQ(div26Dot6(0x3000000, 64), 0x3000000);  // the long form, exact
    // Quotients past 31 bits saturate by sign instead of wrapping.
    EXPECT_EQ(div26Dot6(0x2000000, 1), INT32_MAX);
    EXPECT_EQ(div26Dot6(-0x2000000, -1), INT32_MAX);
    EXPECT_EQ(div26Dot6(-0x2000000, 1), INT32_MIN);
    EXPECT_EQ(div26Dot6(0x3000000, 1), INT32_MAX);
    EXPECT_EQ(div26Dot6(-0x3000000, 1), INT32_MIN);
    EXPECT_EQ(div26Dot6(-0x4000000, 2), INT32_MIN);
    EXPECT_EQ(div26Dot6(0x3000000, 2), 0x60000000);
    EXPECT_EQ(mulF2Dot14(100, 0x4000), 100);
    EXPECT_EQ(mulF2Dot14(-1, 0x2000), 0);  // -0.5 ties toward plus infinity
    EXPECT_EQ(log2Exact(1024), 10);
    EXPECT_EQ(log2Exact(1000), -1);
    EXPECT_EQ(log2Exact(0), -1);
}

struct FormCase {
    const char* name;
    int32_t ppem, unitsPerEm;
    FUnitForm form;
};

TEST(ScalerMathTest, FontUnitScalerFormFollowsSizeAndUnits) {
    const FormCase cases[] = {
        {"2048 units at 12 ppem", 12, 2048, kFUnitShift},
        {"1000 units at 12 ppem", 12, 1000, kFUnitDivide},
        {"16 units at 600 ppem", 600, 16, kFUnitShift},
    };
    for (const FormCase& c : cases) {
        FUnitScaler scaler;
        EXPECT_EQ(makeFUnitScaler(&scaler, c.ppem << 16, c.unitsPerEm << 16), c.form) << c.name;
        // Every form scales one em to the size in 26.6, and half an em to half.
        EXPECT_EQ(scaleFUnits(scaler, c.unitsPerEm), c.ppem * 64) << c.name;
        EXPECT_EQ(scaleFUnits(scaler, -c.unitsPerEm / 2), -c.ppem * 32) << c.name;
    }
    // A scale with a fraction keeps a large numerator: the multiply form.
    FUnitScaler scaler;
    EXPECT_EQ(makeFUnitScaler(&scaler, (600 << 16) + 0x8000, 16 << 16), kFUnitMultiply);
    EXPECT_EQ(scaleFUnits(scaler, 16), 600 * 64 + 32);
}

TEST(ScalerMathTest, SizeTransformSetsScalesAndGetInfoBits) {
    SizeValues size;
    ScalerTransform t = kIdentityTransform;
    t.m00 = t.m11 = 12 << 16;
    t.m22 = 1 << 30;
    EXPECT_EQ(setupSizeTransform(&size, true, t, 2048, 72 << 16, 1, 1), 12);
    EXPECT_EQ(size.ppem, 12);
    EXPECT_TRUE(size.uniformScale);
    EXPECT_EQ(size.getInfoBits, 0u);
    EXPECT_EQ(size.transform.m22, 0x10000);

    // A quarter turn: m00 is 0, so the rotated bit stays clear.
    ScalerTransform quarter = kIdentityTransform;
    quarter.m00 = 0, quarter.m01 = 0x10000, quarter.m10 = -0x10000, quarter.m11 = 0;
    quarter.m22 = 1 << 30;
    setupSizeTransform(&size, false, quarter, 1000, 72 << 16, 1, 1);
    EXPECT_EQ(size.getInfoBits & 1, 0u);

    // A true rotation with a stretch sets both bits and the axis ratio.
    ScalerTransform turned = kIdentityTransform;
    turned.m00 = 10 << 16, turned.m01 = 2 << 16, turned.m10 = -1 << 16, turned.m11 = 20 << 16;
    turned.m22 = 1 << 30;
    setupSizeTransform(&size, false, turned, 1000, 72 << 16, 1, 1);
    EXPECT_EQ(size.getInfoBits, 3u);
    EXPECT_EQ(size.ppem, 20);
    EXPECT_EQ(size.xRatio, 0x8000);
    EXPECT_EQ(size.yRatio, 0x10000);
}

TEST(ScalerMathTest, TransformClassification) {
    ScalerTransform flip = kIdentityTransform;
    flip.m00 = -0x10000;
    EXPECT_TRUE(transformIsAxisFlip(flip));
    EXPECT_FALSE(transformIsAxisAlignedPositive(flip));
    EXPECT_EQ(transformOrientation(kIdentityTransform), 0);
    ScalerTransform half = kIdentityTransform;
    half.m00 = half.m01 = 0xB505;
    EXPECT_TRUE(transformIsNear45(half));
    EXPECT_TRUE(transformIsRotated(half));
    const int32_t child[4] = {0x10000, 0, 0, -0x10000}, parent[4] = {0x20000, 0, 0, 0x10000};
    int32_t out[4];
    concatComponentTransform(child, parent, out);
    EXPECT_EQ(out[0], 0x20000);
    EXPECT_EQ(out[3], -0x10000);
}

}  // namespace
