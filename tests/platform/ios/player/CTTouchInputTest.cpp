// The stage view's touch handling: touch records, the emulated mouse, and
// the swipe, two-finger tap and transform gestures, each seen as the calls
// the player's entries receive, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ios/player/CTInputSink.h"
#include "platform/ios/player/CTTouchInfo.h"
#include "platform/ios/player/CTTouchInput.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/input/InputRecords.h"

namespace {

using TouchLog = std::vector<std::string>;

const char* touchGestureName(CTGestureType type) {
    static const char* const names[] = {"zoom", "pan", "rotate", "twoFingerTap", "pressAndTap", "swipe"};
    return names[int(type)];
}

// Logs every entry as text; `refuse` makes it refuse entries.
class RecordingTouchSink final : public CTInputSink {
public:
    bool enter(const std::function<void()>& work) override {
        if (refuse)
            return false;
        work();
        return true;
    }
    void onTouchEvent(TouchEventData& data) override {
        add("touch %d stage %d at %g,%g%s", data.id, data.stage, data.x, data.y,
            data.primaryPoint ? " primary" : "");
    }
    void onMouseEvent(int32_t kind, float x, float y) override {
        static const char* const kinds[] = {"down", "up", "move"};
        add("mouse %s %g,%g", kinds[kind], x, y);
    }
    void onDoubleClick(float x, float y) override { add("doubleClick %g,%g", x, y); }
    void onGestureEvent(CTGestureType type, GestureEventData& data) override {
        add("%s phase %d at %d,%d scale %g rotation %g offset %g,%g%s", touchGestureName(type), data.phase,
            data.x, data.y, data.scaleX, data.rotation, data.offsetX, data.offsetY,
            data.isTransform ? "" : " plain");
    }
    // The logged lines that begin with `prefix`, taken out of the log.
    TouchLog take(const char* prefix = "") {
        TouchLog taken;
        for (const std::string& line : log) {
            if (line.rfind(prefix, 0) == 0)
                taken.push_back(line);
        }
        log.clear();
        return taken;
    }

    TouchLog log;
    bool refuse = false;

private:
    template <class... Args>
    void add(const char* format, Args... args) {
        char line[200];
        std::snprintf(line, sizeof line, format, args...);
        log.push_back(line);
    }
};

class CTTouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setSleepsAdvanceTime(true);
        m_previous = ioskit::installClock(&clock);
        CTTouchInfo::setNextIdForTesting(0);
        // Two pixels per point: stage points are twice the view's.
        input.setGeometry(2, 1, 1, 480);
    }
    void TearDown() override {
        ioskit::mainRunLoop().runForMilliseconds(0);
        ioskit::installClock(m_previous);
    }
    double now() const { return double(clock.monotonicMicroseconds()) / 1e6; }
    ioskit::Touch* land(float x, float y, int32_t tapCount = 1) {
        m_touches.push_back(std::make_unique<ioskit::Touch>(ioskit::Point{x, y}, now(), tapCount));
        return m_touches.back().get();
    }
    void begin(std::vector<ioskit::Touch*> touches, size_t onView = 0) {
        input.touchesBegan(touches, onView != 0 ? onView : touches.size());
    }
    void move(ioskit::Touch* touch, float x, float y) {
        touch->moveTo({x, y}, now());
        input.touchesMoved({touch});
    }
    void lift(std::vector<ioskit::Touch*> touches, bool cancelled = false) {
        for (ioskit::Touch* touch : touches)
            touch->setPhase(cancelled ? ioskit::Touch::Phase::kCancelled : ioskit::Touch::Phase::kEnded,
                            now());
        input.touchesEnded(touches);
    }
    void wait(uint64_t ms) { ioskit::mainRunLoop().runForMilliseconds(ms); }
    // A lone touch from (100, 300) moved by (dx, dy) in ten steps, then
    // lifted.
    void stroke(float dx, float dy) {
        ioskit::Touch* touch = land(100, 300);
        begin({touch});
        for (int step = 1; step <= 10; step++)
            move(touch, 100 + dx * float(step) / 10, 300 + dy * float(step) / 10);
        lift({touch});
    }

    ioskit::VirtualClock clock{1'000'000};
    RecordingTouchSink sink;
    CTTouchInput input{&sink};

private:
    ioskit::Clock* m_previous = nullptr;
    std::vector<std::unique_ptr<ioskit::Touch>> m_touches;
};

// ---- Touch records and the emulated mouse ----

TEST_F(CTTouchInputTest, ATapIsAPressAndReleaseOfTheMouseAroundItsTouchRecords) {
    ioskit::Touch* touch = land(10, 20);
    begin({touch});
    move(touch, 12, 20);
    lift({touch});
    EXPECT_EQ(sink.take(), (TouchLog{"mouse down 20,40", "touch 0 stage 3 at 20,40 primary",
                                     "mouse move 24,40", "touch 0 stage 1 at 24,40 primary", "mouse up 24,40",
                                     "touch 0 stage 4 at 24,40 primary"}));
    EXPECT_EQ(input.touchInfoCount(), 0u);
    EXPECT_EQ(input.activeTouchCount(), 0);
}

// Window points reach the stage through the view's place in the window (a
// letterboxed root view, a keyboard scroll) and, in full screen with a
// source rectangle, the source's scale over the screen.
TEST_F(CTTouchInputTest, WindowPointsMapThroughTheViewsPlaceAndTheFullScreenSource) {
    struct Case {
        float tx, ty, fullScreenScale;
        ioskit::Point window, stage;
    } cases[] = {
        {0, 0, 0, {10, 20}, {20, 40}},
        // The stage slid up by 100 points above a keyboard.
        {0, -100, 0, {10, 20}, {20, 240}},
        // The root view letterboxed at y 133.5 of a 640 by 960 pixel
        // screen showing a 480 by 320 source: 4/3 screen pixels a source
        // pixel, rounded.
        {0, 133.5f, 4.0f / 3, {160, 240}, {240, 160}},
        {0, 133.5f, 4.0f / 3, {0, 133.5f}, {0, 0}},
    };
    for (const Case& c : cases) {
        input.setViewTransform(CTViewTransform{1, 0, 0, 1, c.tx, c.ty});
        input.setFullScreenScale(c.fullScreenScale);
        const ioskit::Point stage = input.scaledPoint(c.window);
        EXPECT_FLOAT_EQ(stage.x, c.stage.x) << c.window.x << "," << c.window.y;
        EXPECT_FLOAT_EQ(stage.y, c.stage.y) << c.window.x << "," << c.window.y;
    }
    EXPECT_FLOAT_EQ(CTTouchInput::fullScreenScale(640, 960, false, 480, 320), 4.0f / 3);
    EXPECT_FLOAT_EQ(CTTouchInput::fullScreenScale(640, 960, true, 480, 320), 2) << "the screen turned";
}

TEST_F(CTTouchInputTest, TheEarlierOfTwoTouchesInOneEventIsTheMouse) {
    ioskit::Touch* earlier = land(50, 50);
    clock.advanceMilliseconds(1);
    ioskit::Touch* later = land(10, 10);
    begin({later, earlier});
    EXPECT_EQ(sink.take(), (TouchLog{"mouse down 100,100", "touch 0 stage 3 at 100,100 primary",
                                     "touch 1 stage 3 at 20,20"}));
    // Only the mouse touch moves the mouse; the mouse stays itself.
    move(later, 12, 10);
    lift({earlier});
    move(later, 14, 10);
    EXPECT_EQ(sink.take(), (TouchLog{"touch 1 stage 1 at 24,20", "mouse up 100,100",
                                     "touch 0 stage 4 at 100,100 primary", "touch 1 stage 1 at 28,20"}));
}

TEST_F(CTTouchInputTest, TouchIdsAreNeverReusedAndGoOnPastTheSignedRange) {
    for (int i = 0; i < 10; i++) {
        ioskit::Touch* touch = land(1, 1);
        begin({touch});
        lift({touch});
    }
    EXPECT_EQ(sink.take("touch").back(), "touch 9 stage 4 at 2,2 primary") << "the tenth touch has id 9";
    CTTouchInfo::setNextIdForTesting(0x7fffffffu);
    ioskit::Touch* last = land(1, 1);
    ioskit::Touch* next = land(1, 1);
    begin({last, next});
    EXPECT_EQ(sink.take("touch"),
              (TouchLog{"touch 2147483647 stage 3 at 2,2 primary", "touch -2147483648 stage 3 at 2,2"}));
    EXPECT_EQ(CTTouchInfo::nextIdForTesting(), 0x80000001u);
}

TEST_F(CTTouchInputTest, ACancelledTouchEndsLikeALiftedOne) {
    for (bool cancelled : {false, true}) {
        CTTouchInfo::setNextIdForTesting(0);
        ioskit::Touch* touch = land(5, 5);
        begin({touch});
        sink.take();
        lift({touch}, cancelled);
        EXPECT_EQ(sink.take(), (TouchLog{"mouse up 10,10", "touch 0 stage 4 at 10,10 primary"}))
            << (cancelled ? "cancelled" : "lifted");
    }
}

TEST_F(CTTouchInputTest, AFreshContactDropsTheRecordsOfVanishedTouches) {
    ioskit::Touch* vanished = land(5, 5);
    begin({vanished});
    ioskit::Touch* fresh = land(7, 7);
    begin({fresh});
    wait(0);
    EXPECT_EQ(ioskit::mainRunLoop().timerCount(), 1) << "one two-finger window at a time";
    EXPECT_EQ(input.touchInfoCount(), 1u);
    EXPECT_TRUE(input.touchInfoAt(0)->isMouse());
    EXPECT_EQ(input.activeTouchCount(), 1);
    // A touch that joins the contact is not fresh and is no mouse.
    ioskit::Touch* joining = land(9, 9);
    begin({joining}, 2);
    EXPECT_FALSE(input.touchInfoAt(1)->isMouse());
}

TEST_F(CTTouchInputTest, ADoubleTapAddsADoubleClickAfterTheSecondRelease) {
    ioskit::Touch* first = land(5, 5, 1);
    begin({first});
    lift({first});
    ioskit::Touch* second = land(5, 5, 2);
    begin({second});
    lift({second});
    EXPECT_EQ(sink.take("mouse"),
              (TouchLog{"mouse down 10,10", "mouse up 10,10", "mouse down 10,10", "mouse up 10,10"}));
    EXPECT_EQ(sink.log.size(), 0u);
    begin({second = land(5, 5, 2)});
    sink.take();
    lift({second});
    EXPECT_EQ(sink.take(),
              (TouchLog{"mouse up 10,10", "doubleClick 10,10", "touch 2 stage 4 at 10,10 primary"}));
}

TEST_F(CTTouchInputTest, AHoveringTouchIsPressedAtTheLiftOrNeverAfterTheHoverTime) {
    int hovered = 0;
    input.setHoverDelegate([](ioskit::Touch*) { return true; }, [&](ioskit::Touch*) { hovered++; });
    ioskit::Touch* quick = land(5, 5);
    begin({quick});
    wait(700);
    lift({quick});
    EXPECT_EQ(sink.take("mouse"), (TouchLog{"mouse down 10,10", "mouse up 10,10"}));
    ioskit::Touch* slow = land(5, 5);
    begin({slow});
    wait(800);
    move(slow, 6, 5);
    lift({slow});
    EXPECT_EQ(hovered, 1);
    EXPECT_EQ(sink.take("mouse"), (TouchLog{"mouse move 12,10", "mouse up 12,10"}));
}

TEST_F(CTTouchInputTest, AnEndWithoutActiveTouchesChangesNothing) {
    ioskit::Touch* stray = land(5, 5);
    lift({stray});
    EXPECT_TRUE(sink.take().empty());
    ioskit::Touch* touch = land(5, 5);
    begin({touch});
    lift({touch});
    EXPECT_EQ(sink.take("mouse up").size(), 1u) << "the next end starts at depth 0 again";
}

TEST_F(CTTouchInputTest, ARefusedEntryLeavesTheBookkeepingAlone) {
    sink.refuse = true;
    ioskit::Touch* touch = land(5, 5);
    begin({touch});
    EXPECT_EQ(input.touchInfoCount(), 0u);
    EXPECT_EQ(input.activeTouchCount(), 0);
    EXPECT_TRUE(sink.take().empty());
}

// ---- Swipes ----

TEST_F(CTTouchInputTest, StrokesReportOneSwipeByTheirDirectionAtTheirStart) {
    const struct {
        float dx, dy;
        TouchLog swipes;
    } cases[] = {
        {70, 10, {"swipe phase 8 at 200,600 scale 1 rotation 0 offset 1,0"}},
        {70, 40, {}},
        {-10, -80, {"swipe phase 8 at 200,600 scale 1 rotation 0 offset 0,-1"}},
        {-64, 32, {"swipe phase 8 at 200,600 scale 1 rotation 0 offset -1,0"}},
        {63.9f, 0, {}},
        {0, 200, {"swipe phase 8 at 200,600 scale 1 rotation 0 offset 0,1"}},
    };
    for (const auto& c : cases) {
        stroke(c.dx, c.dy);
        EXPECT_EQ(sink.take("swipe"), c.swipes) << c.dx << "," << c.dy;
    }
}

TEST_F(CTTouchInputTest, ASecondTouchEndsTheChanceOfASwipe) {
    ioskit::Touch* first = land(100, 300);
    begin({first});
    begin({land(10, 10)}, 2);
    move(first, 200, 300);
    EXPECT_TRUE(sink.take("swipe").empty());
}

// ---- Two-finger taps ----

TEST_F(CTTouchInputTest, TwoFingersLiftedWithinHalfASecondTapAtTheirMidpoint) {
    const struct {
        uint64_t between;
        TouchLog taps;
    } cases[] = {
        {0, {"twoFingerTap phase 8 at 120,80 scale 1 rotation 0 offset 0,0 plain"}},
        {400, {"twoFingerTap phase 8 at 120,80 scale 1 rotation 0 offset 0,0 plain"}},
        {600, {}},
    };
    for (const auto& c : cases) {
        ioskit::Touch* a = land(40, 30);
        ioskit::Touch* b = land(80, 50);
        begin({a});
        wait(100);
        begin({b}, 2);
        if (c.between == 0) {
            lift({a, b});
        } else {
            lift({a});
            wait(c.between);
            lift({b});
        }
        EXPECT_EQ(sink.take("twoFingerTap"), c.taps) << c.between << " ms apart";
    }
}

TEST_F(CTTouchInputTest, ALoneTouchOrFingersThatMovedMakeNoTap) {
    ioskit::Touch* lone = land(40, 30);
    begin({lone});
    lift({lone});
    ioskit::Touch* a = land(40, 30);
    ioskit::Touch* b = land(80, 50);
    begin({a, b});
    move(a, 40, 60);
    lift({a, b});
    EXPECT_TRUE(sink.take("twoFingerTap").empty());
}

// ---- Transform gestures ----

TEST_F(CTTouchInputTest, SpreadingTwoFingersZoomsByTheRatioOfTheirDistances) {
    ioskit::Touch* a = land(100, 200);
    ioskit::Touch* b = land(200, 200);
    begin({a, b});
    sink.take();
    move(b, 250, 200);
    move(b, 300, 200);
    lift({b});
    EXPECT_EQ(sink.take("zoom"), (TouchLog{"zoom phase 2 at 300,400 scale 1.5 rotation 0 offset 0,0",
                                           "zoom phase 1 at 300,400 scale 1.5 rotation 0 offset 0,0",
                                           "zoom phase 4 at 300,400 scale 1 rotation 0 offset 0,0"}));
    EXPECT_TRUE(sink.take("rotate").empty());
}

TEST_F(CTTouchInputTest, RotationUpdatesReportTheDifferenceSinceTheLastUpdate) {
    // b circles a at 300 points below it, a stays.
    ioskit::Touch* a = land(400, 100);
    ioskit::Touch* b = land(400, 400);
    begin({a, b});
    sink.take();
    std::vector<std::string> rotations;
    for (double degrees : {10.0, 15.0, 20.0}) {
        const double radians = degrees * 3.141592653589793 / 180;
        move(b, float(400 - 300 * std::sin(radians)), float(100 + 300 * std::cos(radians)));
    }
    for (const std::string& line : sink.take("rotate"))
        rotations.push_back(line.substr(0, line.find(" offset")));
    ASSERT_EQ(rotations.size(), 3u);
    float first = 0, second = 0, third = 0;
    std::sscanf(rotations[0].c_str(), "rotate phase 2 at %*d,%*d scale %*g rotation %g", &first);
    std::sscanf(rotations[1].c_str(), "rotate phase 1 at %*d,%*d scale %*g rotation %g", &second);
    std::sscanf(rotations[2].c_str(), "rotate phase 1 at %*d,%*d scale %*g rotation %g", &third);
    EXPECT_NEAR(first, 10, 1e-3);
    EXPECT_NEAR(second, 5, 1e-3);
    EXPECT_NEAR(third, 5, 1e-3);
}

TEST_F(CTTouchInputTest, FingersMovingTogetherPanAndThenNeverZoom) {
    ioskit::Touch* a = land(100, 200);
    ioskit::Touch* b = land(200, 200);
    begin({a, b});
    sink.take();
    a->moveTo({100, 230}, now());
    b->moveTo({200, 230}, now());
    input.touchesMoved({a, b});
    move(b, 260, 230);
    lift({a});
    EXPECT_EQ(sink.take("pan"), (TouchLog{"pan phase 2 at 300,400 scale 1 rotation 0 offset 0,30",
                                          "pan phase 1 at 300,400 scale 1 rotation 0 offset 60,0",
                                          "pan phase 4 at 300,400 scale 1 rotation 0 offset 0,0"}));
    EXPECT_TRUE(sink.take("zoom").empty());
}

}  // namespace
