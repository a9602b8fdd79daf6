// The window's input end to end in the headless player: synthetic SDL2
// events through the input translation, the stage view's touch handling
// and the player's input entries to the compiled listeners of the pointer
// scene (A from 50 to 100 and B from 150 to 200 stage pixels along x, both
// 50 to 100 along y), on the virtual clock.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "display/DisplayList.h"
#include "platform/ios/player/CTInputHandler.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTTouchInfo.h"
#include "platform/ios/player/CTViewInput.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/SdlInput.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/input/InputRecords.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/input/PointerSceneSupport.h"

namespace player_script_testing {
namespace {

using InputStrings = std::vector<std::string>;

// The scene with the window's input wired to its player.
class WindowInputRig {
public:
    explicit WindowInputRig(EventScene& scene)
        : pointer(scene), player(scene.player), handler(&player, nullptr), sdl(&handler) {
        player.setContentReady(true);
        m_previousClock = ioskit::installClock(&clock);
        clock.setSleepsAdvanceTime(true);
    }
    ~WindowInputRig() {
        ioskit::mainRunLoop().runForMilliseconds(0);
        ioskit::installClock(m_previousClock);
    }

    void button(Uint32 type, int x, int y, int clicks = 1) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        event.button.clicks = Uint8(clicks);
        sdl.handle(event);
    }
    void motion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        sdl.handle(event);
    }
    void drag(int fromX, int fromY, int toX, int toY) {
        button(SDL_MOUSEBUTTONDOWN, fromX, fromY);
        for (int step = 1; step <= 4; step++)
            motion(fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4);
        button(SDL_MOUSEBUTTONUP, toX, toY);
    }
    void key(Uint32 type, SDL_Keycode code) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        sdl.handle(event);
    }

    ioskit::VirtualClock clock{1'000'000};
    PointerScene pointer;
    CTPlayer& player;
    CTInputHandler handler;
    ioskit::SdlInput sdl;

private:
    ioskit::Clock* m_previousClock = nullptr;
};

using PlatformInputTest = EventTest;

TEST_F(PlatformInputTest, AMouseDragInTheWindowIsASwipeAtTheStrokesStart) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        rig.pointer.listen({"gestureSwipe"});
        rig.drag(75, 75, 175, 85);
        EXPECT_EQ(rig.pointer.take(),
                  (InputStrings{"A gestureSwipe@2", "C gestureSwipe@3", "stage gestureSwipe@3"}));
        EXPECT_EQ(rig.pointer.field("A gestureSwipe", "offsetX"), "1");
        EXPECT_EQ(rig.pointer.field("A gestureSwipe", "offsetY"), "0");
        EXPECT_EQ(rig.pointer.field("A gestureSwipe", "phase"), "all");
        EXPECT_EQ(rig.pointer.field("A gestureSwipe", "stageX"), "75");
        EXPECT_EQ(rig.pointer.field("A gestureSwipe", "stageY"), "75");
        // Up the window: negative y.
        rig.drag(300, 300, 300, 200);
        EXPECT_EQ(rig.pointer.take(), (InputStrings{"stage gestureSwipe@2"}));
        EXPECT_EQ(rig.pointer.field("stage gestureSwipe", "offsetY"), "-1");
    });
}

TEST_F(PlatformInputTest, AClickPressesReleasesAndClicksTheObjectUnderIt) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        rig.pointer.listen({"mouseDown", "mouseUp", "click", "doubleClick"});
        rig.button(SDL_MOUSEBUTTONDOWN, 160, 60);
        rig.button(SDL_MOUSEBUTTONUP, 160, 60);
        const InputStrings clicked = rig.pointer.take();
        EXPECT_EQ(clicked, (InputStrings{"B mouseDown@2", "C mouseDown@3", "stage mouseDown@3", "B mouseUp@2",
                                         "C mouseUp@3", "stage mouseUp@3", "B click@2", "C click@3",
                                         "stage click@3"}));
        rig.button(SDL_MOUSEBUTTONDOWN, 160, 60, 1);
        rig.button(SDL_MOUSEBUTTONUP, 160, 60, 1);
        rig.button(SDL_MOUSEBUTTONDOWN, 160, 60, 2);
        rig.button(SDL_MOUSEBUTTONUP, 160, 60, 2);
        InputStrings atB;
        for (const std::string& line : rig.pointer.take())
            if (line.rfind("B ", 0) == 0)
                atB.push_back(line);
        EXPECT_EQ(atB, (InputStrings{"B mouseDown@2", "B mouseUp@2", "B click@2", "B mouseDown@2",
                                     "B mouseUp@2", "B click@2", "B doubleClick@2"}));
    });
}

TEST_F(PlatformInputTest, ALockedMouseHoldsOnlyInFullScreenAndPressesAtTheOriginOnNothing) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        display_testing::HeadlessViewClient client(400, 400);
        coreplayer::View view(rig.pointer.list, &client);
        rig.pointer.listen({"mouseDown"});
        view.setMouseLock(true);
        EXPECT_FALSE(view.isMouseLocked()) << "out of full screen";
        client.fullScreen = true;
        EXPECT_FALSE(view.isMouseLocked()) << "leaving it cleared the lock";
        EXPECT_TRUE(view.canShowCursor());
        view.updateCursor(2);
        EXPECT_EQ(view.cursorKind(), 2);
        view.setMouseLock(true);
        EXPECT_TRUE(view.isMouseLocked());
        EXPECT_FALSE(view.canShowCursor());
        view.updateCursor(2);
        EXPECT_EQ(view.cursorKind(), 0) << "a locked mouse shows no cursor";
        rig.button(SDL_MOUSEBUTTONDOWN, 100, 50);
        EXPECT_EQ(rig.pointer.take(), (InputStrings{"stage mouseDown@2"}));
        EXPECT_EQ(rig.pointer.field("stage mouseDown", "stageX"), "0");
        EXPECT_EQ(rig.pointer.field("stage mouseDown", "stageY"), "0");
        rig.button(SDL_MOUSEBUTTONUP, 100, 50);
        client.fullScreen = false;
        EXPECT_TRUE(view.canShowCursor());
        EXPECT_FALSE(view.isMouseLocked());
        view.updateCursor(4);
        EXPECT_EQ(view.cursorKind(), 4);
    });
}

TEST_F(PlatformInputTest, InputIsDroppedWhilePausedAndARepeatedMoveUnlessForced) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        rig.pointer.listen({"mouseDown", "mouseMove", "gestureSwipe"});
        rig.player.pause();
        rig.drag(75, 75, 175, 75);
        EXPECT_TRUE(rig.pointer.take().empty());
        rig.player.resume();
        CTViewInput& input = rig.player.viewInput();
        EXPECT_TRUE(input.handleMouseMove(60, 60, false, false));
        EXPECT_FALSE(input.handleMouseMove(60, 60, false, false)) << "the same point again";
        EXPECT_TRUE(input.handleMouseMove(60, 60, true, false)) << "forced";
    });
}

TEST_F(PlatformInputTest, GesturesReachScriptOnlyInTheGestureModeAndWithAListener) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        rig.drag(75, 75, 175, 75);
        EXPECT_EQ(rig.pointer.list->gestureListenerCount(), 0);
        GestureEventData data;
        data.phase = GestureEventData::kAll;
        EXPECT_FALSE(rig.player.viewInput().handleGesture(data)) << "no gesture listener";
        rig.pointer.listen({"gestureSwipe", "touchBegin"});
        rig.player.setInputMode(CorePlayer::kInputModeTouchPoint);
        rig.drag(75, 75, 175, 75);
        EXPECT_EQ(rig.pointer.take(),
                  (InputStrings{"A touchBegin@2", "C touchBegin@3", "stage touchBegin@3"}));
    });
}

TEST_F(PlatformInputTest, TwoTouchesInOneEventMakeTheEarlierTheMouse) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        rig.player.setInputMode(CorePlayer::kInputModeTouchPoint);
        rig.pointer.listen({"mouseDown", "touchBegin"});
        ioskit::Touch onB({160, 60}, 2.0, 1);
        ioskit::Touch onA({60, 60}, 1.0, 1);
        rig.handler.touchesBegan({&onB, &onA}, 2);
        InputStrings atObjects;
        for (const std::string& line : rig.pointer.take())
            if (line.find("@2") != std::string::npos)
                atObjects.push_back(line);
        EXPECT_EQ(atObjects, (InputStrings{"A mouseDown@2", "A touchBegin@2", "B touchBegin@2"}));
        EXPECT_EQ(rig.pointer.field("A touchBegin", "isPrimaryTouchPoint"), "true");
        EXPECT_EQ(rig.pointer.field("B touchBegin", "isPrimaryTouchPoint"), "false");
    });
}

TEST_F(PlatformInputTest, TwoFingerGesturesReachScriptFromSyntheticTouchStreams) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        rig.pointer.listen({"gestureZoom", "gestureRotate", "gesturePan", "gestureTwoFingerTap"});
        // Spread from 100 to 150 points apart.
        ioskit::Touch left({100, 300}, 1.0, 1);
        ioskit::Touch right({200, 300}, 1.0, 1);
        rig.handler.touchesBegan({&left, &right}, 2);
        right.moveTo({250, 300}, 1.1);
        rig.handler.touchesMoved({&right});
        EXPECT_EQ(rig.pointer.take(), (InputStrings{"stage gestureZoom@2"}));
        EXPECT_EQ(rig.pointer.field("stage gestureZoom", "phase"), "begin");
        EXPECT_EQ(rig.pointer.field("stage gestureZoom", "scaleX"), "1.5");
        EXPECT_EQ(rig.pointer.field("stage gestureZoom", "stageX"), "150");
        right.setPhase(ioskit::Touch::Phase::kEnded, 1.2);
        left.setPhase(ioskit::Touch::Phase::kEnded, 1.2);
        rig.handler.touchesEnded({&right, &left});
        EXPECT_EQ(rig.pointer.take(), (InputStrings{"stage gestureZoom@2"}));
        EXPECT_EQ(rig.pointer.field("stage gestureZoom", "phase"), "end");
        // Two fingers that stay put and are lifted 0.4 s apart: a tap at
        // their midpoint.
        ioskit::Touch first({60, 60}, 2.0, 1);
        ioskit::Touch second({80, 80}, 2.0, 1);
        rig.handler.touchesBegan({&first, &second}, 2);
        first.setPhase(ioskit::Touch::Phase::kEnded, 2.1);
        rig.handler.touchesEnded({&first});
        rig.clock.advanceMilliseconds(400);
        ioskit::mainRunLoop().runForMilliseconds(0);
        second.setPhase(ioskit::Touch::Phase::kEnded, 2.5);
        rig.handler.touchesEnded({&second});
        EXPECT_EQ(rig.pointer.take(), (InputStrings{"A gestureTwoFingerTap@2", "C gestureTwoFingerTap@3",
                                                    "stage gestureTwoFingerTap@3"}));
        EXPECT_EQ(rig.pointer.field("A gestureTwoFingerTap", "stageX"), "70");
    });
}

TEST_F(PlatformInputTest, ArrowKeysReachTheStageAsKeyDownAndKeyUp) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        rig.pointer.listen({"keyDown", "keyUp"});
        rig.key(SDL_KEYUP, SDLK_UP);
        EXPECT_TRUE(rig.pointer.take().empty()) << "a key-up without its key-down";
        rig.key(SDL_KEYDOWN, SDLK_UP);
        rig.key(SDL_KEYUP, SDLK_UP);
        EXPECT_EQ(rig.pointer.take(), (InputStrings{"stage keyDown@2", "stage keyUp@2"}));
        EXPECT_EQ(rig.pointer.field("stage keyDown", "keyCode"), "38");
        EXPECT_EQ(rig.pointer.field("stage keyUp", "keyCode"), "38");
        rig.key(SDL_KEYDOWN, SDLK_r);
        EXPECT_EQ(rig.pointer.field("stage keyDown", "keyCode"), "82");
        EXPECT_EQ(rig.pointer.field("stage keyDown", "charCode"), "114");
        rig.key(SDL_KEYDOWN, SDLK_ESCAPE);
        EXPECT_EQ(rig.pointer.field("stage keyDown", "keyCode"), "27") << "escape is escape, not back";
    });
}

TEST_F(PlatformInputTest, EscapeInFullScreenLeavesItAndNeverReachesScript) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        WindowInputRig rig(scene);
        bool fullScreen = true;
        rig.player.viewInput().setFullScreenClient([&] { return fullScreen; }, [&] { fullScreen = false; });
        rig.pointer.listen({"keyDown", "keyUp"});
        rig.key(SDL_KEYDOWN, SDLK_ESCAPE);
        rig.key(SDL_KEYUP, SDLK_ESCAPE);
        EXPECT_FALSE(fullScreen);
        EXPECT_TRUE(rig.pointer.take().empty());
    });
}

}  // namespace
}  // namespace player_script_testing
