// The player's pointer input over the stage, C, and A and B inside C:
// presses and releases, roll-overs, touch points and gestures, each seen
// by compiled listeners on every object.
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "player/input/TouchPointState.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/PointerEventObjects.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/player/input/PointerSceneSupport.h"

namespace player_script_testing {
namespace {

using Strings = std::vector<std::string>;

class PointerDispatchTest : public EventTest {
protected:
    static bool mouse(PointerScene& pointer, int32_t kind, SPOINT at, int32_t clickCount = 1) {
        return pointer.player.dispatchMouse(pointer.list, kind, at.x, at.y, clickCount);
    }
    static TouchEventData touch(int32_t id, uint8_t stage, SPOINT at) {
        TouchEventData data;
        data.id = id;
        data.stage = stage;
        data.x = float(at.x);
        data.y = float(at.y);
        return data;
    }
    static GestureEventData swipe(PointerScene& pointer, uint8_t phase, SPOINT at) {
        GestureEventData data;
        data.type = pointer.scene.core.internCString("gestureSwipe");
        data.phase = phase;
        data.x = at.x;
        data.y = at.y;
        data.isTransform = true;
        data.offsetX = -1;
        data.offsetY = 0;
        return data;
    }
};

// ---- Presses and releases ----

TEST_F(PointerDispatchTest, ReleaseOutsideTheObjectPressedDependsOnTheContentVersion) {
    const struct {
        int version;
        Strings heard;
    } cases[] = {
        {16,
         {"B mouseUp@2", "C mouseUp@3", "stage mouseUp@3", "A releaseOutside@2", "C releaseOutside@3",
          "stage releaseOutside@3"}},
        {15, {"B mouseUp@2", "C mouseUp@3", "stage mouseUp@3"}},
    };
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            pointer.player.rootPlayer()->setSwfVersion(entry.version);
            pointer.listen({"mouseUp", "releaseOutside", "click"});
            mouse(pointer, CorePlayer::kMouseDown, kPointOnA);
            EXPECT_TRUE(mouse(pointer, CorePlayer::kMouseUp, kPointOnB));
            EXPECT_EQ(pointer.take(), entry.heard) << "version " << entry.version;
            EXPECT_EQ(pointer.field("B mouseUp", "clickCount"), "0");
            EXPECT_EQ(pointer.player.pointerState().pressedNode(), nullptr);
        });
    }
}

TEST_F(PointerDispatchTest, AReleaseOverThePressedObjectClicksIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"mouseDown", "mouseUp", "click"});
        mouse(pointer, CorePlayer::kMouseDown, kPointOnA);
        mouse(pointer, CorePlayer::kMouseUp, kPointOnA);
        EXPECT_EQ(pointer.take(),
                  (Strings{"A mouseDown@2", "C mouseDown@3", "stage mouseDown@3", "A mouseUp@2",
                           "C mouseUp@3", "stage mouseUp@3", "A click@2", "C click@3", "stage click@3"}));
        EXPECT_EQ(pointer.field("A mouseUp", "clickCount"), "1");
        EXPECT_EQ(pointer.field("A click", "clickCount"), "0");
        EXPECT_EQ(pointer.field("A mouseDown", "buttonDown"), "true");
        // No key reads as down on this platform.
        for (const char* flag : {"ctrlKey", "altKey", "shiftKey", "commandKey", "controlKey"})
            EXPECT_EQ(pointer.field("A mouseDown", flag), "false") << flag;
    });
}

TEST_F(PointerDispatchTest, AMenuButtonIsClickedByAReleaseThatBeganElsewhere) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.b->node()->setTrackAsMenu(true);
        pointer.listen({"click"});
        mouse(pointer, CorePlayer::kMouseDown, kPointOnA);
        mouse(pointer, CorePlayer::kMouseUp, kPointOnB);
        EXPECT_EQ(pointer.take(), (Strings{"B click@2", "C click@3", "stage click@3"}));
    });
}

// ---- Roll-overs ----

TEST_F(PointerDispatchTest, MovingFromOneChildToItsSiblingRollsOnlyBetweenThem) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"mouseOut", "mouseOver", "rollOut", "rollOver"});
        mouse(pointer, CorePlayer::kMouseMove, kPointOnA);
        pointer.take();
        mouse(pointer, CorePlayer::kMouseMove, kPointOnB);
        EXPECT_EQ(pointer.take(),
                  (Strings{"A mouseOut@2", "C mouseOut@3", "stage mouseOut@3", "A rollOut@2", "B rollOver@2",
                           "B mouseOver@2", "C mouseOver@3", "stage mouseOver@3"}));
        EXPECT_EQ(pointer.field("A mouseOut", "relatedObject"), "B");
        EXPECT_EQ(pointer.field("A rollOut", "relatedObject"), "B");
        EXPECT_EQ(pointer.field("B rollOver", "relatedObject"), "A");
        EXPECT_EQ(pointer.field("B mouseOver", "relatedObject"), "A");
    });
}

TEST_F(PointerDispatchTest, AFirstEntryRollsOverItsPathButNotTheStage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"mouseOver", "rollOver"});
        mouse(pointer, CorePlayer::kMouseMove, kPointOnNothing);
        EXPECT_EQ(pointer.take(), Strings{});
        mouse(pointer, CorePlayer::kMouseMove, kPointOnA);
        EXPECT_EQ(pointer.take(), (Strings{"A rollOver@2", "C rollOver@2", "A mouseOver@2", "C mouseOver@3",
                                           "stage mouseOver@3"}));
        // A move within the same object changes nothing.
        mouse(pointer, CorePlayer::kMouseMove, {kPointOnA.x + 10, kPointOnA.y});
        EXPECT_EQ(pointer.take(), Strings{});
    });
}

TEST_F(PointerDispatchTest, LeavingForTheEmptyStageRollsOutWithoutAMouseOverToTheStage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        mouse(pointer, CorePlayer::kMouseMove, kPointOnA);
        pointer.listen({"mouseOut", "mouseOver", "rollOut", "rollOver"});
        mouse(pointer, CorePlayer::kMouseMove, kPointOnNothing);
        EXPECT_EQ(pointer.take(), (Strings{"A mouseOut@2", "C mouseOut@3", "stage mouseOut@3", "A rollOut@2",
                                           "C rollOut@2"}));
        EXPECT_EQ(pointer.field("A mouseOut", "relatedObject"), "null");
        EXPECT_EQ(pointer.player.pointerState().rollOverNode(), nullptr);
    });
}

TEST_F(PointerDispatchTest, AFrameRollsOutOfContentThatMovedFromUnderAHeldPointer) {
    for (const bool held : {true, false}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            mouse(pointer, CorePlayer::kMouseMove, kPointOnA);
            if (held)
                mouse(pointer, CorePlayer::kMouseDown, kPointOnA);
            pointer.listen({"mouseOut", "rollOut"});
            // A moves off the point; the pointer stays.
            MATRIX moved = pointer.a->node()->matrix();
            moved.tx += 4000;
            pointer.a->node()->setMatrix(moved);
            // As the position setters do: what lies under the pointer changed.
            pointer.list->invalidateHitCache();
            ScriptPlayer* root = pointer.player.rootPlayer();
            root->setFrameRate(60);
            root->becomePlayable();
            clock.advanceMilliseconds(17);
            pointer.player.doPlay(1);
            const Strings expected = held ? Strings{"A mouseOut@2", "C mouseOut@3", "stage mouseOut@3",
                                                    "A rollOut@2", "C rollOut@2"}
                                          : Strings{};
            EXPECT_EQ(pointer.take(), expected) << (held ? "held" : "not held");
        });
    }
}

TEST_F(PointerDispatchTest, AMoveReportsWhetherAnyListenerHeardIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        EXPECT_FALSE(mouse(pointer, CorePlayer::kMouseMove, kPointOnA));
        pointer.listen({"mouseMove"});
        EXPECT_TRUE(mouse(pointer, CorePlayer::kMouseMove, kPointOnB));
        EXPECT_EQ(pointer.take(), (Strings{"B mouseMove@2", "C mouseMove@3", "stage mouseMove@3"}));
        // The stage point (twips) arrives as the target's local point in
        // pixels.
        EXPECT_EQ(pointer.field("B mouseMove", "localX"), "25");
        EXPECT_EQ(pointer.field("B mouseMove", "stageX"), "175");
    });
}

// ---- Touch points ----

TEST_F(PointerDispatchTest, ANewTouchBeginsAndRollsOverWithoutAMove) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"touchBegin", "touchMove", "touchRollOver", "touchOver"});
        TouchEventData data = touch(7, TouchEventData::kBegin | TouchEventData::kMove, kPointOnA);
        EXPECT_TRUE(pointer.player.dispatchTouch(pointer.list, data));
        EXPECT_EQ(pointer.take(),
                  (Strings{"A touchBegin@2", "C touchBegin@3", "stage touchBegin@3", "A touchRollOver@2",
                           "C touchRollOver@2", "A touchOver@2", "C touchOver@3", "stage touchOver@3"}));
        EXPECT_EQ(pointer.field("A touchBegin", "touchPointID"), "7");
        ASSERT_NE(pointer.player.pointerState().findTouch(7), nullptr);
        EXPECT_EQ(pointer.player.pointerState().findTouch(7)->overNode(), pointer.a->node());
    });
}

TEST_F(PointerDispatchTest, LiftingATouchTapsOnlyWhereItBegan) {
    const struct {
        SPOINT liftedAt;
        Strings heard;
    } cases[] = {
        // The end step's path is not trimmed: the stage rolls out too.
        {kPointOnA,
         {"A touchEnd@2", "A touchTap@2", "A touchOut@2", "A touchRollOut@2", "C touchRollOut@2",
          "stage touchRollOut@2"}},
        {kPointOnB,
         {"B touchEnd@2", "A touchOut@2", "A touchRollOut@2", "C touchRollOut@2", "stage touchRollOut@2"}},
    };
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            TouchEventData begin = touch(3, TouchEventData::kBegin | TouchEventData::kMove, kPointOnA);
            pointer.player.dispatchTouch(pointer.list, begin);
            pointer.listen({"touchEnd", "touchTap", "touchOut", "touchRollOut"});
            // Only what reaches the objects themselves counts here.
            TouchEventData end = touch(3, TouchEventData::kEnd, entry.liftedAt);
            EXPECT_TRUE(pointer.player.dispatchTouch(pointer.list, end));
            Strings atTargets;
            for (const std::string& heard : pointer.take())
                if (heard.find("@3") == std::string::npos)
                    atTargets.push_back(heard);
            EXPECT_EQ(atTargets, entry.heard);
            EXPECT_EQ(pointer.player.pointerState().findTouch(3), nullptr);
        });
    }
}

TEST_F(PointerDispatchTest, ATouchCarriesItsRecordIntoTheEvent) {
    const struct {
        uint8_t auxFlags;
        const char* intent;
        const char* canceled;
    } cases[] = {
        {0, "unknown", "false"},
        {TouchEventData::kPen | TouchEventData::kEraser, "pen", "false"},
        {TouchEventData::kEraser | TouchEventData::kCanceled, "eraser", "true"},
    };
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            pointer.listen({"touchBegin"});
            const float samples[] = {1, 2, 3};
            TouchEventData data = touch(5, TouchEventData::kBegin, kPointOnB);
            data.auxFlags = entry.auxFlags;
            data.samples = samples;
            data.samplesLength = 3;
            data.buttonsDown = 2;
            bool prevented = true;
            EXPECT_TRUE(pointer.player.dispatchTouch(pointer.list, data, &prevented));
            EXPECT_FALSE(prevented);
            EXPECT_EQ(pointer.field("B touchBegin", "touchIntent"), entry.intent);
            EXPECT_EQ(pointer.field("B touchBegin", "isTouchPointCanceled"), entry.canceled);
            EXPECT_EQ(pointer.field("B touchBegin", "localX"), "25");
            auto* event = static_cast<PlayerScript::TouchEventObject*>(pointer.last("B touchBegin"));
            EXPECT_EQ(event->samples(), (std::vector<float>{1, 2, 3}));
            EXPECT_TRUE(event->isToolButtonDown(1));
            // The samples moved into the event.
            EXPECT_EQ(data.samples, nullptr);
        });
    }
}

TEST_F(PointerDispatchTest, ATouchOfAnUnknownIdAnswersTrueAndSendsNothing) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"touchMove", "touchEnd", "touchOver"});
        for (uint8_t stage : {TouchEventData::kMove, TouchEventData::kEnd}) {
            TouchEventData data = touch(99, stage, kPointOnA);
            EXPECT_TRUE(pointer.player.dispatchTouch(pointer.list, data));
        }
        EXPECT_EQ(pointer.take(), Strings{});
    });
}

// ---- Gestures ----

TEST_F(PointerDispatchTest, ASwipeOverNothingReachesTheStageAtItsStagePoint) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"gestureSwipe"});
        GestureEventData data = swipe(pointer, GestureEventData::kAll, {6000, 4000});
        EXPECT_TRUE(pointer.player.dispatchGesture(pointer.list, data));
        EXPECT_EQ(pointer.take(), (Strings{"stage gestureSwipe@2"}));
        EXPECT_EQ(pointer.scene.describe(pointer.last("stage gestureSwipe")),
                  "[TransformGestureEvent type=\"gestureSwipe\" bubbles=true cancelable=false phase=\"all\" "
                  "localX=300 localY=200 stageX=300 stageY=200 scaleX=1 scaleY=1 rotation=0 offsetX=-1 "
                  "offsetY=0 ctrlKey=false altKey=false shiftKey=false commandKey=false controlKey=false]");
    });
}

TEST_F(PointerDispatchTest, ASwipeOverAnObjectGoesToItAndBubbles) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"gestureSwipe"});
        GestureEventData data = swipe(pointer, GestureEventData::kBegin | GestureEventData::kEnd, kPointOnA);
        EXPECT_TRUE(pointer.player.dispatchGesture(pointer.list, data));
        EXPECT_EQ(pointer.take(), (Strings{"A gestureSwipe@2", "C gestureSwipe@3", "stage gestureSwipe@3",
                                           "A gestureSwipe@2", "C gestureSwipe@3", "stage gestureSwipe@3"}));
        EXPECT_EQ(pointer.field("A gestureSwipe", "phase"), "end");
        EXPECT_EQ(pointer.field("A gestureSwipe", "localX"), "25");
        EXPECT_EQ(pointer.field("A gestureSwipe", "stageY"), "75");
    });
}

TEST_F(PointerDispatchTest, AContinuingStepWhoseTargetWasCollectedIsHitTestedAgain) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"gestureZoom"});
        GestureEventData data = swipe(pointer, GestureEventData::kBegin, kPointOnB);
        data.type = scene.core.internCString("gestureZoom");
        // A node of no object of its own lies over B, is hit by the begin
        // step, then leaves the stage and is collected.
        auto* root = new TXgc::testing::TestRoot<2>(scene.core.gc());
        root->slots[0] = scene.toplevel;
        root->slots[1] = scene.block.global;
        [&]() __attribute__((noinline)) {
            SObject* cover = SObject::create(scene.core.gc());
            cover->setCharacter(pointer.b->node()->character());
            cover->setFlag(SObject::kVisible, true);
            cover->setMatrix(pointer.b->node()->matrix());
            // Linked last among the stage's children: drawn on top.
            SObject* top = pointer.stage->node()->firstChild();
            while (top->nextSibling() != nullptr)
                top = top->nextSibling();
            pointer.stage->node()->linkChildAfter(top, cover);
            cover->addChild(pointer.newBoxShape());
            EXPECT_FALSE(pointer.player.dispatchGesture(pointer.list, data));
            EXPECT_EQ(pointer.player.pointerState().gestureTarget(), cover);
            cover->removeFromParent();
        }
        ();
        TXgc::testing::scrubStack();
        scene.core.gc()->collect(false);
        delete root;
        ASSERT_EQ(pointer.player.pointerState().gestureTarget(), nullptr);

        data.phase = GestureEventData::kUpdate;
        data.continuing = true;
        EXPECT_TRUE(pointer.player.dispatchGesture(pointer.list, data));
        EXPECT_EQ(pointer.take(), (Strings{"B gestureZoom@2", "C gestureZoom@3", "stage gestureZoom@3"}));
        EXPECT_EQ(pointer.player.pointerState().gestureTarget(), pointer.b->node());
    });
}

TEST_F(PointerDispatchTest, AStepWithoutPhaseBitsIsOnePlainGestureEventOfNullPhase) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"gestureTwoFingerTap"});
        GestureEventData data = swipe(pointer, 0, kPointOnA);
        data.type = scene.core.internCString("gestureTwoFingerTap");
        data.isTransform = false;
        EXPECT_TRUE(pointer.player.dispatchGesture(pointer.list, data));
        EXPECT_EQ(pointer.take(), (Strings{"A gestureTwoFingerTap@2", "C gestureTwoFingerTap@3",
                                           "stage gestureTwoFingerTap@3"}));
        EXPECT_EQ(scene.describe(pointer.last("A gestureTwoFingerTap")).rfind("[GestureEvent type=", 0), 0u);
        EXPECT_EQ(pointer.field("A gestureTwoFingerTap", "phase"), "null");
    });
}

// ---- Pausing, gestures listed ----

TEST_F(PointerDispatchTest, WhilePausedEveryEntryAnswersFalseAndChangesNothing) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.listen({"mouseMove", "mouseDown", "touchBegin", "gestureSwipe"});
        pointer.player.pause();
        bool prevented = true;
        EXPECT_FALSE(pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseMove, kPointOnA.x,
                                                  kPointOnA.y, 1, &prevented));
        EXPECT_FALSE(prevented);
        EXPECT_FALSE(mouse(pointer, CorePlayer::kMouseDown, kPointOnA));
        TouchEventData data = touch(1, TouchEventData::kBegin | TouchEventData::kMove, kPointOnA);
        EXPECT_FALSE(pointer.player.dispatchTouch(pointer.list, data));
        GestureEventData gesture = swipe(pointer, GestureEventData::kAll, kPointOnA);
        EXPECT_FALSE(pointer.player.dispatchGesture(pointer.list, gesture));
        EXPECT_EQ(pointer.take(), Strings{});
        const PointerState& state = pointer.player.pointerState();
        EXPECT_EQ(state.rollOverNode(), nullptr);
        EXPECT_EQ(state.pressedNode(), nullptr);
        EXPECT_EQ(state.touchCount(), 0u);
        EXPECT_EQ(state.gestureTarget(), nullptr);
        pointer.player.resume();
    });
}

TEST_F(PointerDispatchTest, TheSupportedGesturesAreACopyEachTime) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        CorePlayer& player = *scene.core.player();
        Nerith::ScriptInstance* first = player.getSupportedGestures(scene.toplevel);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(text(scene.core.valueToString(first->toValue())),
                  "gestureZoom,gesturePan,gestureRotate,gestureTwoFingerTap,gestureSwipe");
        first->setIndexedProperty(0, scene.string("changed"));
        Nerith::ScriptInstance* second = player.getSupportedGestures(scene.toplevel);
        EXPECT_NE(second, first);
        EXPECT_EQ(text(scene.core.valueToString(second->getIndexedProperty(0))), "gestureZoom");
    });
}

}  // namespace
}  // namespace player_script_testing
