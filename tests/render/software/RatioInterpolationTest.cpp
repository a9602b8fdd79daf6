#include "render/software/RatioInterpolation.h"

#include <gtest/gtest.h>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"

namespace {

TEST(RatioInterpolationTest, HalvesRoundUp) {
    SRECT out;
    interpolateRect({0, 1, 0, 1}, {1, 2, -1, 0}, 32768, out);
    EXPECT_EQ(out.xmin, 1);
    EXPECT_EQ(out.xmax, 2);
    EXPECT_EQ(out.ymin, 0);  // −0.5 rounds up to 0
    EXPECT_EQ(out.ymax, 1);
    const uint16_t start[4] = {0, 100, 65535, 0};
    const uint16_t end[4] = {65535, 200, 0, 3};
    uint16_t quad[4];
    interpolateQuad16(start, end, 65536, quad);
    EXPECT_EQ(quad[0], 65535);  // a full ratio reaches the end, whatever the span
    EXPECT_EQ(quad[2], 0);
    interpolateQuad16(start, end, 32768, quad);
    EXPECT_EQ(quad[1], 150);
    EXPECT_EQ(quad[3], 2);
}

TEST(RatioInterpolationTest, ColoursClampTheRatio) {
    EXPECT_EQ(interpolateColor(0x11223344, 0x55667788, 70000), 0x55667788u);
    EXPECT_EQ(interpolateColor(0x11223344, 0x55667788, -1), 0x11223344u);
    EXPECT_EQ(interpolateColor(0x000000FF, 0x00000000, 32768), 0x00000080u);  // −127.5 rounds up
    EXPECT_EQ(interpolateColor(0xFF000000, 0x00000000, 16384), 0xBF000000u);
}

TEST(RatioInterpolationTest, MatricesFollowTheContentsForm) {
    MATRIX start, end, out;
    start.setFixedScale(0x10000, 0x10000);
    end.setFixedScale(0x30000, 0x10000);
    end.tx = 10;
    interpolateMatrix(start, end, 32768, out, MatrixForm::Fixed);
    EXPECT_EQ(out.isFloat, 0u);
    EXPECT_EQ(out.a.fixed, 0x20000);
    EXPECT_EQ(out.tx, 5);
    interpolateMatrix(start, end, 32768, out, MatrixForm::Float);
    EXPECT_EQ(out.isFloat, 1u);
    EXPECT_EQ(start.isFloat, 1u);  // converted in place
    EXPECT_FLOAT_EQ(out.a.real, 2.0f);
}

}  // namespace
