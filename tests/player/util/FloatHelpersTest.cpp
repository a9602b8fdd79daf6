#include "player/util/FloatHelpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(FloatHelpers, ConstantsHaveThePlayersBits) {
    EXPECT_EQ(std::bit_cast<uint64_t>(playerNaN()), 0x7FFFFFFFFFFFFFFFu);
    EXPECT_EQ(std::bit_cast<uint64_t>(playerInfinity()), 0x7FF0000000000000u);
}

TEST(FloatHelpers, InfinityAndNaNTestsReadTheTwoWords) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int infinite;
        bool nan;
    };
    const Case cases[] = {
        {infinity, 1, false},
        {-infinity, -1, false},
        {playerNaN(), 0, true},
        {std::bit_cast<double>(uint64_t(0x7FF0000000000001)), 0, true},
        {std::bit_cast<double>(uint64_t(0xFFF8000000000000)), 0, true},
        {1.5, 0, false},
        {std::numeric_limits<double>::max(), 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerIsInfinite(lowWordOf(c.value), highWordOf(c.value)), c.infinite) << c.value;
        EXPECT_EQ(playerIsNaN(lowWordOf(c.value), highWordOf(c.value)), c.nan) << c.value;
    }
}

TEST(FloatHelpers, NumbersEqualNeverMatchesNaN) {
    const double infinity = playerInfinity();
    EXPECT_TRUE(numbersEqual(2.5, 2.5));
    EXPECT_TRUE(numbersEqual(0.0, -0.0));
    EXPECT_TRUE(numbersEqual(infinity, infinity));
    EXPECT_FALSE(numbersEqual(infinity, -infinity));
    EXPECT_FALSE(numbersEqual(playerNaN(), playerNaN()));
    EXPECT_FALSE(numbersEqual(1.0, playerNaN()));
}

TEST(FloatHelpers, ScriptRounding) {
    EXPECT_TRUE(std::isnan(playerFmod(5, 0)));
    EXPECT_EQ(playerFmod(5.5, 2), 1.5);
    EXPECT_EQ(truncateToward0(-2.5), -2);
    EXPECT_EQ(truncateToward0(2.5), 2);
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    EXPECT_EQ(roundHalfUp(2.5), 3);
    EXPECT_EQ(roundHalfUp(-2.6), -3);
}

}  // namespace
