// The sRGB and linear-light conversions of the anti-aliasing average,
// against values worked out by hand in single precision.
#include <gtest/gtest.h>

#include "render/software/kernels/LinearLight.h"

namespace {

SpanPixel lanesOf(uint16_t blue, uint16_t green, uint16_t red, uint16_t alpha) {
    return {{blue, green, red, alpha}};
}

struct LinearLightCase {
    SpanPixel in;
    int shift;  // -1: into linear light; else back with this shift
    SpanPixel expected;
};

TEST(LinearLightConversions, FollowTheCurvesInSinglePrecision) {
    const LinearLightCase cases[] = {
        // 128 / 255 decodes to 0.2159; 10 / 255 lies on the straight segment.
        {lanesOf(128, 10, 255, 255), -1, lanesOf(55, 1, 255, 255)},
        // Half alpha: 64 / 128 = 0.5 decodes to 0.2140, times 128.
        {lanesOf(64, 0, 128, 128), -1, lanesOf(27, 0, 128, 128)},
        {lanesOf(1, 2, 3, 4), -1, lanesOf(0, 1, 2, 4)},
        // Transparent pixels stay as they are.
        {lanesOf(0, 0, 0, 0), -1, lanesOf(0, 0, 0, 0)},
        // Back: a single pixel, and sums of 4 and 16 samples.
        {lanesOf(55, 1, 255, 255), 0, lanesOf(128, 13, 255, 255)},
        {lanesOf(108, 0, 512, 515), 2, lanesOf(64, 0, 128, 128)},
        {lanesOf(880, 100, 4000, 4080), 4, lanesOf(128, 43, 253, 255)},
        // Alpha below one sample's worth: nothing is left, colours neither.
        {lanesOf(9, 3, 12, 15), 4, lanesOf(0, 0, 0, 0)},
    };
    for (const LinearLightCase& c : cases) {
        SpanPixel pixel = c.in;
        if (c.shift < 0) {
            srgbToLinear(pixel);
        } else {
            linearToSrgb(pixel, c.shift);
        }
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(pixel.lane[k], c.expected.lane[k])
                << "lane " << k << " of case with shift " << c.shift << " and red " << c.in.lane[kLaneRed];
        }
    }
}

}  // namespace
