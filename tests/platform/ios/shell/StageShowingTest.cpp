// The stage shown over the shape bundle on the virtual clock: the stage
// view's display link drives the player, the root advances at its own rate,
// the loaded stage replaces the launch view; and the orientation rules.
#include <filesystem>
#include <string>

#include "content/ScriptPlayer.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTAppLifecycle.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTPlayerTimerGlue.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ios/shell/CTApplication.h"
#include "platform/ios/shell/CTStandaloneViewController.h"
#include "platform/ios/shell/CTViewRotationContext.h"
#include "platform/ios/shell/OrientationRules.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/DeviceOrientation.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/NotificationCenter.h"
#include "player/view/View.h"
#include "tests/platform/ios/shell/ShellRuntimeTest.h"

namespace {

class StageShowingTest : public shell_testing::ShellRuntimeTest {
protected:
    // The root view controller's screen: 320 by 480 points.
    void SetUp() override {
        ShellRuntimeTest::SetUp();
        m_phone.screenWidth = 320;
        m_phone.screenHeight = 480;
        m_previousDevice = ioskit::installDeviceProfile(&m_phone);
        makeDelegate({}, true);
    }
    void TearDown() override {
        ShellRuntimeTest::TearDown();
        ioskit::installDeviceProfile(m_previousDevice);
    }

private:
    ioskit::DeviceProfile m_phone;
    const ioskit::DeviceProfile* m_previousDevice = nullptr;
};

TEST_F(StageShowingTest, TheDisplayLinkTicks60TimesWhileTheRootAdvances24Frames) {
    delegate->didFinishLaunchingWithOptions(nullptr);
    int loads = 0;
    const uint64_t token = ioskit::NotificationCenter::defaultCenter().addObserver(
        CTStageView::kDidLoadNotification, [&loads](const void*) { loads++; });
    runFor(1);
    CTPlayer* player = QORRuntime::instance()->player();
    ASSERT_EQ(root->stageView().player(), player);
    ASSERT_NE(root->playerView(), nullptr);
    EXPECT_FLOAT_EQ(root->stageView().contentWidth(), 320) << "the content size follows the bounds";

    // Settle on the first frames, then count a whole second.
    runFor(100);
    ScriptPlayer* movie = player->rootPlayer();
    const int32_t frameBefore = movie->currentFrame();
    const int32_t ticksBefore = player->timerGlue()->doPlayInvocations();
    runFor(1000);
    EXPECT_EQ(player->timerGlue()->doPlayInvocations() - ticksBefore, 60);
    EXPECT_EQ(movie->currentFrame() - frameBefore, 24);
    ioskit::NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_EQ(loads, 1) << "didLoad comes once, after the first frame step";
    EXPECT_TRUE(root->isStageLoaded());
    EXPECT_EQ(delegate->launchViewController(), nullptr) << "the launch view is gone";
    root->setBounds(CTViewRect{0, 0, 480, 320});
    EXPECT_FLOAT_EQ(root->stageView().contentWidth(), 480);
    EXPECT_FLOAT_EQ(root->stageView().contentHeight(), 320);
}

// Resigning the active state slows the frame drive of content whose level
// asks for it to four ticks a second; becoming active brings the display
// link back.
TEST_F(StageShowingTest, AResignedApplicationDrivesItsFramesFourTimesASecond) {
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(200);
    CTPlayer* player = QORRuntime::instance()->player();
    CTAppLifecycle lifecycle(player);
    lifecycle.applicationWillResignActive();
    EXPECT_TRUE(root->stageView().isDrivenByTimer());
    const int32_t ticksBefore = player->timerGlue()->doPlayInvocations();
    runFor(1000);
    EXPECT_EQ(player->timerGlue()->doPlayInvocations() - ticksBefore, 4);
    lifecycle.applicationDidBecomeActive();
    EXPECT_TRUE(root->stageView().isDrivenByDisplayLink());
}

TEST_F(StageShowingTest, OrientationFollowsTheRules) {
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(200);
    ASSERT_TRUE(root->isStageLoaded());
    EXPECT_EQ(root->orientation(), 1);

    root->setOrientation(1);
    EXPECT_EQ(root->orientation(), 1);
    EXPECT_EQ(root->pendingOrientation(), 1);
    EXPECT_FALSE(root->isReorienting());
    root->setOrientation(0);
    EXPECT_EQ(root->pendingOrientation(), 0) << "0 only sets the pending orientation";
    EXPECT_FALSE(root->isReorienting());

    const bool fullScreen = root->isFullScreen();
    root->setOrientation(3);
    EXPECT_TRUE(root->isReorienting());
    root->setFullScreen(!fullScreen);
    EXPECT_EQ(root->isFullScreen(), fullScreen) << "a toggle during a rotation waits";
    runFor(300);
    EXPECT_FALSE(root->isReorienting());
    EXPECT_EQ(root->orientation(), 3);
    EXPECT_EQ(root->isFullScreen(), !fullScreen);
}

// The aspect ratio through the player's view client: from API code 21 on a
// stage whose pending orientation already has the aspect stays put.
TEST_F(StageShowingTest, AnAspectRatioTurnsTheStageByTheApiVersion) {
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(200);
    ASSERT_TRUE(root->isStageLoaded());
    CTPlayer* player = QORRuntime::instance()->player();
    coreplayer::View* view = root->playerView();
    // Turned to landscape with portrait asked for during the turn: portrait
    // is pending.
    root->setOrientation(3);
    root->setOrientation(1);
    runFor(300);
    ASSERT_EQ(root->orientation(), 3);
    ASSERT_EQ(root->pendingOrientation(), 1);
    EXPECT_EQ(std::string(view->getOrientation()), "rotatedRight");

    player->setMinApiVersion(21);
    view->setAspectRatio("portrait");
    EXPECT_FALSE(root->isReorienting()) << "portrait is pending already";
    EXPECT_EQ(root->aspectRatio(), orientationrules::kAspectPortrait);
    player->setMinApiVersion(20);
    view->setAspectRatio("portrait");
    EXPECT_TRUE(root->isReorienting());
    runFor(300);
    EXPECT_EQ(root->orientation(), 1);
    EXPECT_EQ(std::string(view->getOrientation()), "default");

    view->setAutoOrients(false);
    view->setAspectRatio("landscape");
    runFor(300);
    EXPECT_EQ(root->supportedInterfaceOrientations(), 8) << "landscape right only";
    EXPECT_EQ(root->orientation(), 3);
    view->setAspectRatio("any");
    EXPECT_EQ(view->aspectRatio(), orientationrules::kAspectAny);
}

// A programmatic turn takes its bounds on the next turn of the run loop and
// ends when its animation does: a quarter turn swaps the root view's bounds
// and the content size follows.
TEST_F(StageShowingTest, AQuarterTurnSwapsTheBounds) {
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(200);
    ASSERT_TRUE(root->isStageLoaded());
    int rotations = 0;
    const uint64_t token = ioskit::NotificationCenter::defaultCenter().addObserver(
        CTStandaloneViewController::kDidRotateNotification, [&rotations](const void*) { rotations++; });
    root->setOrientation(4);
    EXPECT_EQ(root->bounds(), (CTViewRect{0, 0, 320, 480})) << "the turn waits for the next turn";
    runFor(1);
    EXPECT_EQ(root->bounds(), (CTViewRect{0, 0, 480, 320}));
    runFor(299);
    EXPECT_FLOAT_EQ(root->stageView().contentWidth(), 480);
    EXPECT_EQ(root->stageView().currentOrientation(), 4);
    root->setOrientation(3);
    runFor(600);
    EXPECT_EQ(root->bounds(), (CTViewRect{0, 0, 480, 320})) << "a half turn keeps the axes";
    EXPECT_EQ(rotations, 2);
    ioskit::NotificationCenter::defaultCenter().removeObserver(token);
}

// A turn's animation lasts the status bar's quarter-turn time per quarter;
// the turn ends with it ("orientationChange", then the rotation's notice).
TEST_F(StageShowingTest, TurnsLastAQuarterTurnTimePerQuarter) {
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(200);
    ASSERT_TRUE(root->isStageLoaded());
    int rotations = 0;
    const uint64_t token = ioskit::NotificationCenter::defaultCenter().addObserver(
        CTStandaloneViewController::kDidRotateNotification, [&rotations](const void*) { rotations++; });
    struct TurnCase {
        int32_t to;
        uint64_t milliseconds;
    };
    for (const TurnCase turn : {TurnCase{3, 300}, TurnCase{4, 600}}) {
        root->setOrientation(turn.to);
        runFor(turn.milliseconds - 1);
        EXPECT_TRUE(root->isReorienting()) << turn.to;
        EXPECT_NE(root->orientation(), turn.to);
        const int before = rotations;
        runFor(1);
        EXPECT_FALSE(root->isReorienting()) << turn.to;
        EXPECT_EQ(root->orientation(), turn.to);
        EXPECT_EQ(rotations, before + 1);
    }
    ioskit::NotificationCenter::defaultCenter().removeObserver(token);
}

// The device turning turns the interface only while the stage turns with
// the device, and only to an orientation the rules allow; its orientation
// is noted either way.
TEST_F(StageShowingTest, TheInterfaceFollowsTheDeviceWhileTheStageAutoOrients) {
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(200);
    ASSERT_TRUE(root->isStageLoaded());
    coreplayer::View* view = root->playerView();
    ioskit::setDeviceOrientation(3);
    EXPECT_EQ(root->orientation(), 1) << "the stage does not turn with the device";
    EXPECT_EQ(std::string(view->getDeviceOrientation()), "rotatedLeft");

    view->setAutoOrients(true);
    ioskit::setDeviceOrientation(4);
    EXPECT_EQ(root->orientation(), 4) << "the system turns it at once";
    EXPECT_EQ(root->bounds(), (CTViewRect{0, 0, 480, 320}));
    EXPECT_EQ(std::string(view->getOrientation()), "rotatedLeft");
    EXPECT_EQ(std::string(view->getDeviceOrientation()), "rotatedRight");

    view->setAspectRatio("landscape");
    ioskit::setDeviceOrientation(1);
    EXPECT_EQ(root->orientation(), 4) << "a landscape stage refuses portrait";
    ioskit::setDeviceOrientation(0);
}

TEST(CTViewRotationContextTable, AnglesTimesAndBounds) {
    const CTViewRect bounds{0, 0, 320, 480};
    const CTViewRect bar{0, 0, 320, 20};
    struct Case {
        int32_t before, after;
        CTViewRect beforeBar, afterBar;
        int32_t delta;
        double seconds;
        CTViewRect newBounds;
    } cases[] = {
        {1, 3, {}, {}, 90, 0.3, {0, 0, 480, 320}},
        {3, 4, {}, {}, 180, 0.6, bounds},
        {4, 1, {}, {}, -270, 0.3, {0, 0, 480, 320}},
        {1, 2, {}, {}, 180, 0.6, bounds},
        {1, 1, {}, {}, 0, 0, bounds},
        // Before system 7.0 the bar takes room: the turned view gains the
        // old bar's height and loses the new one's (seen across a quarter).
        {1, 3, bar, {0, 0, 20, 480}, 90, 0.3, {0, 0, 500, 300}},
    };
    for (const Case& c : cases) {
        const CTViewRotationContext context(bounds, c.before, c.after, c.beforeBar, c.afterBar);
        EXPECT_EQ(context.rotationDelta(), c.delta) << c.before << "->" << c.after;
        EXPECT_DOUBLE_EQ(context.rotationTime(), c.seconds) << c.before << "->" << c.after;
        EXPECT_EQ(context.newBounds(), c.newBounds) << c.before << "->" << c.after;
    }
}

TEST_F(StageShowingTest, FullScreenHidesTheStatusBarAndLetterboxesTheRootViewToTheSource) {
    ioskit::DeviceProfile phone;
    phone.screenWidth = 320;
    phone.screenHeight = 480;
    phone.screenScale = 1;
    const ioskit::DeviceProfile* previous = ioskit::installDeviceProfile(&phone);
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(200);
    ASSERT_TRUE(root->isStageLoaded());
    CTPlayer* player = QORRuntime::instance()->player();
    ASSERT_TRUE(root->isFullScreen()) << "the bundle hides the status bar";
    EXPECT_TRUE(ioskit::isStatusBarHidden());

    // Leaving through the player's view asks the client, then the stage
    // view's controller; the stage takes the whole screen.
    root->playerView()->setFullScreen(false, false);
    EXPECT_FALSE(root->isFullScreen());
    EXPECT_FALSE(ioskit::isStatusBarHidden());
    EXPECT_EQ(root->rootViewFrame(), (CTViewRect{0, 0, 320, 480}));
    EXPECT_FLOAT_EQ(root->stageView().contentHeight(), 480);

    // Back in with a source of 480 by 320 pixels: letterboxed.
    player->setStageRect(SRECT{0, 480, 0, 320});
    root->playerView()->setFullScreen(true, false);
    EXPECT_TRUE(root->isFullScreen());
    EXPECT_EQ(root->rootViewFrame(), (CTViewRect{0, 133.5f, 320, 213}));
    EXPECT_FLOAT_EQ(root->stageView().contentWidth(), 320);
    EXPECT_FLOAT_EQ(root->stageView().contentHeight(), 213) << "the stage gets its full-screen size";
    // Asking for the state it is in changes nothing.
    root->playerView()->setFullScreen(true, false);
    EXPECT_TRUE(root->isFullScreen());
    // A new source while full screen letterboxes the root view to it.
    player->setStageRect(SRECT{0, 320, 0, 240});
    EXPECT_EQ(root->rootViewFrame(), (CTViewRect{0, 120, 320, 240}));
    player->setStageRect(SRECT{0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF});
    EXPECT_EQ(root->rootViewFrame(), (CTViewRect{0, 0, 320, 480})) << "without one the screen is whole";
    // Turned to landscape, the screen is letterboxed across its turned axes.
    player->setStageRect(SRECT{0, 320, 0, 320});
    root->setOrientation(3);
    runFor(300);
    EXPECT_EQ(root->rootViewFrame(), (CTViewRect{80, 0, 320, 320}));
    ioskit::installDeviceProfile(previous);
}

TEST(OrientationRulesTable, MasksAndAspectRatios) {
    using orientationrules::OrientationState;
    struct MaskCase {
        OrientationState state;
        int32_t mask;
    };
    const MaskCase masks[] = {
        {{.aspectRatio = 2, .autoOrients = false, .stageShown = true}, 8},
        {{.aspectRatio = 2, .autoOrients = true, .stageShown = true}, 24},
        {{.aspectRatio = 1, .autoOrients = true, .stageShown = true}, 6},
        {{.aspectRatio = 3, .autoOrients = false, .stageShown = true}, 2},
        {{.aspectRatio = 3, .autoOrients = true, .stageShown = true}, 30},
        {{.aspectRatio = 2, .autoOrients = false, .stageShown = false, .isPad = true}, 24},
        {{.aspectRatio = 3, .autoOrients = true, .stageShown = true, .willReorientStatusBar = true}, 0},
        {{.aspectRatio = 7, .stageShown = true}, 0},
    };
    for (const MaskCase& c : masks)
        EXPECT_EQ(orientationrules::supportedInterfaceOrientations(c.state), c.mask) << c.state.aspectRatio;

    // Portrait content at API code 21 and higher does not turn to a
    // landscape; at code 20 any turn is allowed.
    EXPECT_FALSE(orientationrules::shouldAutorotateAsPerAspectRatio(1, 21, 3));
    EXPECT_TRUE(orientationrules::shouldAutorotateAsPerAspectRatio(1, 20, 3));
    EXPECT_TRUE(orientationrules::shouldAutorotateAsPerAspectRatio(1, 21, 2));
    EXPECT_FALSE(orientationrules::shouldAutorotateAsPerAspectRatio(2, 23, 1));
    EXPECT_TRUE(orientationrules::shouldAutorotateAsPerAspectRatio(3, 23, 4));
}

}  // namespace
