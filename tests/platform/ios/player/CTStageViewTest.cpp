// The stage view's frame drive on the virtual clock, its layer scaling and
// the full-screen rectangle.
#include "platform/ios/player/CTStageView.h"

#include <gtest/gtest.h>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

class StageViewDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_clock.setSleepsAdvanceTime(true);
        m_previous = ioskit::installClock(&m_clock);
    }
    void TearDown() override { ioskit::installClock(m_previous); }

    // The ticks of the view's drive in a second of virtual time (and a
    // millisecond, since a timer's period is whole microseconds): each one
    // asks the view's player source, as the view has no player.
    static int ticksInOneSecond(CTStageView& view) {
        int ticks = 0;
        view.setPlayerSource([&ticks]() -> CTPlayer* {
            ticks++;
            return nullptr;
        });
        ioskit::mainRunLoop().runForMilliseconds(1001);
        view.setPlayerSource(nullptr);
        return ticks;
    }

private:
    ioskit::VirtualClock m_clock;
    ioskit::Clock* m_previous = nullptr;
};

TEST_F(StageViewDriveTest, TheDisplayLinkTicks60TimesASecondAndTheSlowDrive4) {
    CTStageView view(CTViewRect{0, 0, 320, 480});
    EXPECT_TRUE(view.isDrivenByDisplayLink());
    EXPECT_EQ(ticksInOneSecond(view), 60);

    view.startAnimation(true);
    EXPECT_TRUE(view.isDrivenByDisplayLink()) << "a second start changes nothing";
    EXPECT_FALSE(view.isDrivenByTimer());
    EXPECT_EQ(ticksInOneSecond(view), 60);

    view.restartAnimation(true);
    EXPECT_TRUE(view.isDrivenByTimer());
    EXPECT_FALSE(view.isDrivenByDisplayLink());
    EXPECT_EQ(ticksInOneSecond(view), 4);

    view.restartAnimation(false);
    EXPECT_EQ(ticksInOneSecond(view), 60);
    view.stopAnimation();
    EXPECT_EQ(ticksInOneSecond(view), 0);
}

TEST_F(StageViewDriveTest, BeforeSystemVersion31ATimerOfARefreshDrives) {
    ioskit::DeviceProfile old;
    old.systemVersion = "3.0";
    const ioskit::DeviceProfile* previous = ioskit::installDeviceProfile(&old);
    CTStageView view(CTViewRect{0, 0, 320, 480});
    ioskit::installDeviceProfile(previous);
    EXPECT_TRUE(view.isDrivenByTimer());
    EXPECT_EQ(ticksInOneSecond(view), 60);
}

TEST(StageViewLayer, FrameAndContentSizeResizeTheLayerAndBoundsAloneDoNot) {
    CTStageView view(CTViewRect{0, 0, 320, 480});
    view.stopAnimation();
    view.setContentSize(160, 240);
    EXPECT_EQ(view.layer().width(), 160 * view.scale()) << "the layer's size is in pixels";
    EXPECT_EQ(view.layer().height(), 240 * view.scale());
    EXPECT_FLOAT_EQ(view.layer().scaleX(), 2);
    EXPECT_FLOAT_EQ(view.layer().positionX(), 160);
    EXPECT_FLOAT_EQ(view.layer().positionY(), 240);

    view.setBounds(CTViewRect{0, 0, 640, 960});
    EXPECT_FLOAT_EQ(view.layer().scaleX(), 2) << "bounds alone leave the layer";
    EXPECT_FLOAT_EQ(view.layer().positionX(), 160);

    view.setFrame(CTViewRect{0, 0, 480, 720});
    EXPECT_FLOAT_EQ(view.layer().scaleX(), 3);
    EXPECT_FLOAT_EQ(view.layer().scaleY(), 3);
    EXPECT_FLOAT_EQ(view.layer().positionY(), 360);

    CTStageView unscaled(CTViewRect{0, 0, 320, 480});
    unscaled.setAutoScalesContent(false);
    unscaled.setContentSize(160, 240);
    EXPECT_FALSE(unscaled.layer().hasScaleTransform());
    EXPECT_EQ(unscaled.layer().width(), 160 * unscaled.scale());
}

TEST(StageViewLayer, DidLoadFitsTheLayerAndPostsTheNotification) {
    CTStageView view(CTViewRect{0, 0, 320, 480});
    view.stopAnimation();
    view.setAutoScalesContent(false);
    view.setContentSize(100, 100);
    view.setAutoScalesContent(true);
    const void* announced = nullptr;
    const uint64_t token = ioskit::NotificationCenter::defaultCenter().addObserver(
        CTStageView::kDidLoadNotification, [&announced](const void* object) { announced = object; });
    view.didLoad();
    ioskit::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(announced, &view);
    EXPECT_EQ(view.didLoadCount(), 1);
    EXPECT_FLOAT_EQ(view.layer().scaleX(), 3.2f);
}

TEST(StageViewFullScreen, TheRootViewIsLetterboxedToTheSource) {
    struct Case {
        CTViewRect screen;
        bool landscape;
        bool fullScreen;
        CTFullScreenSource source;
        CTViewRect expected;
    };
    const Case cases[] = {
        // Portrait 320 x 480, source 480 x 320: fx 0.667 < fy 1.5.
        {{0, 0, 320, 480}, false, true, {0, 480, 0, 320}, {0, 133.5f, 320, 213}},
        // Not full screen, or an empty source: the screen rectangle.
        {{0, 0, 320, 480}, false, false, {0, 480, 0, 320}, {0, 0, 320, 480}},
        {{0, 0, 320, 480}, false, true, {0x7FFFFFF, 0, 0, 0}, {0, 0, 320, 480}},
        // Portrait screen, tall source: letterboxed across.
        {{0, 0, 320, 480}, false, true, {0, 100, 0, 300}, {80, 0, 160, 480}},
        // Landscape: the axes swap around the computation.
        {{0, 0, 320, 480}, true, true, {0, 480, 0, 320}, {0, 0, 320, 480}},
    };
    for (const Case& c : cases) {
        const CTViewRect rect =
            CTStageView::fullScreenRect(c.screen, 320, 480, c.landscape, c.fullScreen, &c.source);
        EXPECT_EQ(rect, c.expected) << rect.x << " " << rect.y << " " << rect.width << " " << rect.height;
    }
}

}  // namespace
