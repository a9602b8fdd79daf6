#include "display/geometry/FixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FixedMulCase {
    int32_t p, q, expected;
};

TEST(FixedPointTest, FixedMulRoundsHalvesUpWithoutSaturating) {
    const FixedMulCase cases[] = {
        {0x18000, 0x18000, 0x24000},  // 1.5 × 1.5 = 2.25
        {1, 0x8000, 1},               // a half rounds up
        {-1, 0x8000, 0},              // towards plus infinity
        {-0x10000, 0x10000, -0x10000},
        {0x7FFFFFFF, 0x20000, int32_t(0xFFFFFFFE)},  // the low 32 bits, no saturation
    };
    for (const FixedMulCase& c : cases) {
        EXPECT_EQ(fixedMul(c.p, c.q), c.expected) << c.p << " × " << c.q;
    }
}

TEST(FixedPointTest, FixedDivHalvesAwayFromZeroAndSaturates) {
    EXPECT_EQ(fixedDiv(0x10000, 1), 0x7FFFFFFF);  // the reciprocal of one unit
    EXPECT_EQ(fixedDiv(0x10000, -1), int32_t(0x80000000));
    EXPECT_EQ(fixedDiv(0x10000, 0x20000), 0x8000);
    EXPECT_EQ(fixedDiv(3, 2), 0x18000);
    EXPECT_EQ(fixedDiv(-3, 2), -0x18000);
    EXPECT_EQ(fixedDiv(1, 0x20000), 1);  // 0.5 units rounds away from zero
    EXPECT_EQ(fixedDiv(-1, 0x20000), -1);
    EXPECT_EQ(fixedDiv(0, 0), 0);  // a zero dividend never divides
    EXPECT_EQ(fixedDiv(5, 0), 0x7FFFFFFF);
    EXPECT_EQ(fixedDiv(-5, 0), int32_t(0x80000000));
}

TEST(FixedPointTest, RoundingConversionsSaturateAndMapNaNToZero) {
    EXPECT_EQ(roundToInt32(2.5f), 2);
    EXPECT_EQ(roundToInt32(3.5f), 4);
    EXPECT_EQ(roundToInt32(-2.5), -2);
    EXPECT_EQ(roundToInt32(1e20), INT32_MAX);
    EXPECT_EQ(roundToInt32(-1e20f), INT32_MIN);
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(truncateToInt32(-2.9), -2);
    EXPECT_EQ(truncateToInt32(3e9), INT32_MAX);
    EXPECT_EQ(truncateToUint32(-5.0f), 0u);
    EXPECT_EQ(truncateToUint32(5e9f), UINT32_MAX);
    EXPECT_EQ(truncateToUint32(7.9f), 7u);
}

TEST(FixedPointTest, DegreesToRadiansReducesModulo360) {
    EXPECT_DOUBLE_EQ(degreesToRadians(180.0), M_PI);
    EXPECT_EQ(degreesToRadians(180.0), 3.141592653589793) << "exactly";
    EXPECT_DOUBLE_EQ(degreesToRadians(450.0), M_PI / 2);
    EXPECT_DOUBLE_EQ(degreesToRadians(-90.0), -M_PI / 2);
}

}  // namespace
