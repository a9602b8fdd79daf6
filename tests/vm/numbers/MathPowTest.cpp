#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vm/numbers/MathPow.h"
#include "vm/numbers/MathUtils.h"

namespace Nerith {
namespace {

::testing::AssertionResult sameDouble(double actual, double expected) {
    if ((std::isnan(actual) && std::isnan(expected)) ||
        std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

TEST(MathPow, EcmaScriptSpecialCases) {
    struct Case {
        double base;
        double exponent;
        double result;
    };
    const double inf = INFINITY;
    const Case cases[] = {
        {2, 10, 1024},
        {2, -2, 0.25},
        {-2, 3, -8},
        {-8, 1.0 / 3, NAN},
        {NAN, 0, 1},
        {NAN, -0.0, 1},
        {NAN, 1, NAN},
        {2, NAN, NAN},
        {1, inf, NAN},
        {-1, -inf, NAN},
        {2, inf, inf},
        {0.5, -inf, inf},
        {0.5, inf, 0},
        {2, -inf, 0},
        {0, -1, inf},
        {-0.0, -1, -inf},
        {-0.0, -2, inf},
        {0, 0.5, 0},
        {0, -0.5, inf},
        {-inf, 3, -inf},
        {-inf, 2, inf},
        {-inf, 0.5, inf},
        {-inf, -2, 0},
        {-inf, -3, -0.0},
        {inf, -1, 0},
        {inf, 0.5, inf},
        {-2, 4294967297.0, -std::pow(2, 4294967297.0)},
        {-1, 4294967297.0, -1},
        {-1, 4294967296.0, 1},
        {10, 309, inf},
        {10, 400, inf},
        {10, -400, 0},
        // Square-and-multiply underflows to 0 on the way; the library finishes.
        {2, -1074, 5e-324},
        {0.5, 1074, 5e-324},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameDouble(mathPow(c.base, c.exponent), c.result)) << c.base << " ^ " << c.exponent;
    }
}

TEST(MathPow, IntegralExponentsOfSmallBasesAreExact) {
    for (int exponent = 0; exponent <= 22; exponent++) {
        EXPECT_EQ(mathPow(10, exponent), std::stod("1e" + std::to_string(exponent)));
    }
    for (int exponent = -1074; exponent <= 1023; exponent += 7) {
        EXPECT_EQ(mathPow(2, exponent), std::ldexp(1.0, exponent));
    }
}

TEST(DoubleToInteger, TruncatesAndKeepsSpecialValues) {
    EXPECT_TRUE(sameDouble(doubleToInteger(NAN), 0.0));
    EXPECT_TRUE(sameDouble(doubleToInteger(-0.0), -0.0));
    EXPECT_TRUE(sameDouble(doubleToInteger(INFINITY), INFINITY));
    EXPECT_TRUE(sameDouble(doubleToInteger(-INFINITY), -INFINITY));
    EXPECT_TRUE(sameDouble(doubleToInteger(2.9), 2.0));
    EXPECT_TRUE(sameDouble(doubleToInteger(-2.9), -2.0));
    EXPECT_TRUE(sameDouble(doubleToInteger(-0.5), -0.0));
    EXPECT_TRUE(sameDouble(doubleToInteger(1e300), 1e300));
}

TEST(DoubleClassification, NaNInfinitySignAndNegativeZero) {
    EXPECT_TRUE(doubleIsNaN(NAN));
    EXPECT_FALSE(doubleIsNaN(INFINITY));
    EXPECT_EQ(doubleInfinitySign(INFINITY), 1);
    EXPECT_EQ(doubleInfinitySign(-INFINITY), -1);
    EXPECT_EQ(doubleInfinitySign(1e308), 0);
    EXPECT_EQ(doubleInfinitySign(NAN), 0);
    EXPECT_TRUE(isNegativeZero(-0.0));
    EXPECT_FALSE(isNegativeZero(0.0));
    EXPECT_FALSE(isNegativeZero(-5e-324));
}

TEST(NextPowerOfTwo, AtLeastTwo) {
    const uint32_t cases[][2] = {
        {0, 2},          {1, 2},       {2, 2},       {3, 4},       {4, 4},
        {5, 8},          {1000, 1024}, {1024, 1024}, {1025, 2048}, {0x80000000u, 0x80000000u},
        {0x80000001u, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(nextPowerOfTwo(c[0]), c[1]) << c[0];
    }
}

TEST(SaturatingConversions, NaNGivesZeroAndRangesSaturate) {
    EXPECT_EQ(saturatingDoubleToInt32(NAN), 0);
    EXPECT_EQ(saturatingDoubleToInt32(1e10), INT32_MAX);
    EXPECT_EQ(saturatingDoubleToInt32(-1e10), INT32_MIN);
    EXPECT_EQ(saturatingDoubleToInt32(INFINITY), INT32_MAX);
    EXPECT_EQ(saturatingDoubleToInt32(-2147483648.5), INT32_MIN);
    EXPECT_EQ(saturatingDoubleToInt32(-7.9), -7);
    EXPECT_EQ(saturatingDoubleToInt32(2147483646.9), 2147483646);
    EXPECT_EQ(saturatingDoubleToUint32(NAN), 0u);
    EXPECT_EQ(saturatingDoubleToUint32(-1), 0u);
    EXPECT_EQ(saturatingDoubleToUint32(1e10), UINT32_MAX);
    EXPECT_EQ(saturatingDoubleToUint32(4294967294.5), 4294967294u);
}

}  // namespace
}  // namespace Nerith
