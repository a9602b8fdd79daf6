#include "platform/ioskit/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

// The phone's screen is 320 by 568 points: its windows are 568, 852 and
// 1136 pixels tall.
TEST(WindowGeometry, TheLargestScaleWhoseWindowFitsTheDesktop) {
    struct Case {
        int32_t usableWidth;
        int32_t usableHeight;
        double scale;
    };
    const Case cases[] = {
        {0, 0, 1},          // nothing known
        {1024, 500, 1},     // none fits: the smallest
        {1024, 851, 1},     // a pixel short of 1.5
        {1024, 852, 1.5},   // 1.5 just fits
        {1920, 1050, 1.5},  // a 1080-line desktop less its panel
        {1920, 1136, 2},    // 2 just fits
        {2560, 1400, 2},    // nothing larger than 2
        {400, 1400, 1},     // too narrow for 1.5
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ioskit::fittingWindowScale(320, 568, c.usableWidth, c.usableHeight), c.scale)
            << c.usableWidth << " by " << c.usableHeight;
}

TEST(WindowGeometry, TheLetterboxKeepsTheAspectAndCentres) {
    struct Case {
        int32_t surfaceWidth;
        int32_t surfaceHeight;
        ioskit::Letterbox box;
    };
    const Case cases[] = {
        {320, 568, {0, 0, 320, 568, 1}},                  // the window's own size
        {1920, 1080, {656, 0, 608, 1080, 1080.0 / 568}},  // wide desktop: bars left and right
        {640, 2000, {0, 432, 640, 1136, 2}},              // tall: bars above and below
        {0, 0, {0, 0, 0, 0, 1}},                          // no surface
    };
    for (const Case& c : cases)
        EXPECT_EQ(ioskit::letterbox(320, 568, c.surfaceWidth, c.surfaceHeight), c.box)
            << c.surfaceWidth << " by " << c.surfaceHeight;
}

}  // namespace
