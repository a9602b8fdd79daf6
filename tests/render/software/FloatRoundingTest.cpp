#include "render/software/kernels/FloatRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(FloatRoundingTest, FloorAndRoundingMatchTheLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float special[] = {0.0f,  -0.0f,    0.5f,    -0.5f,      1.5f,          2.5f,
                             -2.5f, 255.999f, -1e-30f, 8388607.5f, -8388607.5f,   8388608.0f,
                             3e9f,  -3e9f,    inf,     -inf,       std::nanf(""), 16777217.0f};
    for (float v : special) {
        EXPECT_TRUE(sameFloat(floorFloat(v), std::floor(v))) << v;
        EXPECT_EQ(roundFloatToInt32(v), roundToInt32(std::rint(v))) << v;
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> wide(-1e7f, 1e7f), narrow(-300.0f, 300.0f);
    for (int i = 0; i < 100000; i++) {
        float v = i % 2 ? wide(random) : narrow(random);
        ASSERT_TRUE(sameFloat(floorFloat(v), std::floor(v))) << v;
        ASSERT_EQ(roundFloatToInt32(v), roundToInt32(std::rint(v))) << v;
    }
}

TEST(FloatRoundingTest, RoundingAtTheEndsOfTheIntegerRangeMatchesTheLibrary) {
    // Where the conversion instruction has no answer of its own.
    const float cases[] = {2147483520.0f, -2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f,
                           1e20f,         -1e20f,         16777216.5f,   -16777215.0f,   1.0e-45f};
    for (float v : cases) {
        EXPECT_EQ(roundFloatToInt32(v), roundToInt32(std::rint(v))) << v;
    }
}

}  // namespace
