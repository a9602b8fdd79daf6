#include "display/geometry/FixedPointTrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kDegree = 65536;

TEST(FixedPointTrig, SineAndCosineOfTheRightAngles) {
    struct Case {
        int64_t degrees;
        int32_t sine;
        int32_t cosine;
    };
    const Case cases[] = {
        {0, 0, 65536},    {90, 65536, 0},  {180, 0, -65536}, {270, -65536, 0},
        {-90, -65536, 0}, {720, 0, 65536}, {-360, 0, 65536}, {450, 65536, 0},
    };
    for (const Case& c : cases) {
        const int32_t angle = int32_t(c.degrees * kDegree);
        EXPECT_EQ(fixedSin(angle, 16, 16), c.sine) << c.degrees;
        EXPECT_EQ(fixedCos(angle, 16, 16), c.cosine) << c.degrees;
    }
}

TEST(FixedPointTrig, SineFollowsTheCurveEverywhere) {
    // The interpolation adds only a quarter of a table step per quarter
    // degree, so values between table entries lag the true curve a little.
    for (int64_t angle = -400 * int64_t(kDegree); angle <= 400 * int64_t(kDegree); angle += 4099) {
        const double radians = double(angle) / kDegree * M_PI / 180;
        EXPECT_NEAR(fixedSin(int32_t(angle), 16, 16), std::sin(radians) * 65536, 300) << angle;
        EXPECT_NEAR(fixedCos(int32_t(angle), 16, 16), std::cos(radians) * 65536, 300) << angle;
    }
}

TEST(FixedPointTrig, ExtremeAnglesReduceWithoutOverflow) {
    EXPECT_NEAR(fixedSin(INT32_MIN, 16, 16), std::sin(double(INT32_MIN) / kDegree * M_PI / 180) * 65536, 300);
    EXPECT_NEAR(fixedSin(INT32_MAX, 16, 16), std::sin(double(INT32_MAX) / kDegree * M_PI / 180) * 65536, 300);
}

TEST(FixedPointTrig, Atan2OfTheQuadrants) {
    struct Case {
        int32_t y;
        int32_t x;
        int32_t degrees;
    };
    const Case cases[] = {
        {1, 1, 45},   {1, -1, 135}, {-1, -1, -135}, {-1, 1, -45}, {0, 0, 90},
        {0, -1, 180}, {0, 1, 0},    {1, 0, 90},     {-1, 0, -90},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedAtan2(c.y * kDegree, c.x * kDegree, 16, 16), c.degrees * kDegree)
            << c.y << ", " << c.x;
    }
}

TEST(FixedPointTrig, Atan2FollowsTheCurveEverywhere) {
    for (int i = 0; i < 720; i++) {
        const double radians = (i - 360) * M_PI / 360 + 0.001;
        const int32_t y = int32_t(std::lround(std::sin(radians) * 1000000));
        const int32_t x = int32_t(std::lround(std::cos(radians) * 1000000));
        const double expected = std::atan2(double(y), double(x)) * 180 / M_PI * kDegree;
        EXPECT_NEAR(fixedAtan2(y, x, 16, 16), expected, 0.01 * kDegree) << y << ", " << x;
    }
}

TEST(FixedPointTrig, Atan2OfAHugeRatioSaturates) {
    EXPECT_NEAR(fixedAtan2(INT32_MAX, 1, 16, 16), 90 * kDegree, 0.01 * kDegree);
    EXPECT_NEAR(fixedAtan2(INT32_MIN, 1, 16, 16), -90 * kDegree, 0.01 * kDegree);
}

}  // namespace
