// The keyboard scroll: the stage slides up by the offset that shows an
// edited text above the soft keyboard, and back when the text shows.
#include <gtest/gtest.h>

#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTStageViewController.h"

namespace {

TEST(CTStageViewControllerScroll, OffsetsCentreTheTextWithinTheBounds) {
    struct OffsetCase {
        CTViewRect text;
        CTViewRect visible;
        float offset;
    };
    const CTViewRect visible{0, 0, 320, 200};
    const OffsetCase cases[] = {
        {{0, 50, 100, 20}, visible, 0},     // inside: no offset
        {{0, 180, 100, 20}, visible, 0},    // touching the visible bottom
        {{0, 300, 100, 20}, visible, 210},  // below: centred, 300 - 90
        {{0, 470, 100, 20}, visible, 280},  // far below: at most 480 - 200
        {{0, -40, 100, 20}, visible, 0},    // above: never below 0
        {{0, 190, 100, 20}, visible, 100},  // half outside
    };
    for (const OffsetCase& c : cases)
        EXPECT_FLOAT_EQ(CTStageViewController::scrollOffset(c.text, c.visible, 480), c.offset) << c.text.y;
}

TEST(CTStageViewControllerScroll, TheStageSlidesUpAndBackUnlessAWebViewScrolled) {
    CTStageView stageView(320, 480, 1);
    CTStageViewController controller(stageView);
    const CTViewRect visible{0, 0, 320, 200};
    controller.scrollRectIntoView({0, 300, 100, 20}, visible);
    EXPECT_FLOAT_EQ(stageView.transform().ty, -210);
    EXPECT_FALSE(controller.isTransforming()) << "the animation ends at once";
    // A text that shows resets the vertical translation.
    controller.scrollRectIntoView({0, 50, 100, 20}, visible);
    EXPECT_EQ(stageView.transform(), CTViewTransform{});

    controller.setStageWebViewScrolled(true);
    controller.scrollRectIntoView({0, 300, 100, 20}, visible);
    EXPECT_EQ(stageView.transform(), CTViewTransform{});
}

}  // namespace
