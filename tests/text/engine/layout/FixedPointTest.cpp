// The engine's arithmetic: rounding of ties toward plus infinity, saturation,
// division by zero; the first-failure-wins error word; the bounded copies.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "text/engine/layout/FixedPoint.h"
#include "text/engine/layout/FontError.h"

namespace {

struct ArithmeticCase {
    const char* name;
    int32_t (*operation)(int32_t, int32_t);
    int32_t a, b, expected;
};

TEST(FixedPointTest, RoundsTiesUpAndSaturates) {
    const ArithmeticCase cases[] = {
        {"half rounds up", fixMul16, 0x8000, 1, 1},
        {"minus half rounds up to 0", fixMul16, -0x8000, 1, 0},
        {"one by zero", fixDiv16, 1, 0, INT_MAX},
        {"minus one by zero", fixDiv16, -1, 0, INT_MIN},
        {"one and a half", fixDiv11, 3, 2, 3072},
        {"minus one and a half", fixDiv11, -3, 2, -3072},
        {"product overflow", fixMul11, INT_MAX, INT_MAX, INT_MAX},
        {"negative product overflow", fixMul11, INT_MIN, INT_MAX, INT_MIN},
        {"21.11 unit", fixMul11, 2048, 77, 77},
    };
    for (const ArithmeticCase& c : cases)
        EXPECT_EQ(c.operation(c.a, c.b), c.expected) << c.name;
}

TEST(FixedPointTest, MulDivRoundsAndSaturates) {
    EXPECT_EQ(fixMulDiv(-3, 5, 0), INT_MIN);
    EXPECT_EQ(fixMulDiv(3, 5, 0), INT_MAX);
    EXPECT_EQ(fixMulDiv(INT_MAX, INT_MAX, 1), INT_MAX);
    EXPECT_EQ(fixMulDiv(INT_MAX, -INT_MAX, 1), INT_MIN);
    EXPECT_EQ(fixMulDiv(3, 1, 2), 2);
    EXPECT_EQ(fixMulDiv(-3, 1, 2), -1);
    // The shifting path for 2^22 rounds as the division does.
    EXPECT_EQ(fixMulDiv(3, 0x200000, 0x400000), 2);
    EXPECT_EQ(fixMulDiv(-3, 0x200000, 0x400000), -1);
    EXPECT_EQ(fixMulDiv(-3, 0x200000, -0x400000), 2);
}

TEST(FixedPointTest, FirstStatusWins) {
    FontError err = 0;
    setStatus(&err, kFontKindMalformed, kFontModuleCmap, 4);
    setStatus(&err, kFontKindOutOfMemory, kFontModuleFont, 9);
    EXPECT_EQ(err, fontErrorCode(kFontKindMalformed, kFontModuleCmap, 4));
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
}

TEST(FixedPointTest, BoundedStringsAndCopies) {
    EXPECT_EQ(boundedLength("abc", 10), 3u);
    EXPECT_EQ(boundedLength("abcdef", 4), 4u);
    EXPECT_EQ(boundedLength(nullptr, 4), 0u);
    EXPECT_EQ(boundedCompare("ab", 2, "abc", 3), -1);
    EXPECT_EQ(boundedCompare("abcd", 4, "abc", 3), 0);

    char destination[3] = {'x', 'x', 'x'};
    EXPECT_EQ(checkedCopy(destination, 3, "abcd", 4), -2);
    EXPECT_EQ(destination[0], 'x');
    EXPECT_EQ(checkedCopy(nullptr, 3, "ab", 2), -1);
    EXPECT_EQ(checkedCopy(destination, 3, "abc", 3), 0);
    EXPECT_EQ(std::memcmp(destination, "abc", 3), 0);
}

}  // namespace
