// The pointer, gesture and keyboard event classes as script code sees
// them: their defaults, text forms, clones and stage points.
#include <cmath>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/script/events/PointerEventObjects.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace InputAbc = PlayerScript::PlayerLibraryAbc;

class InputEventClassesTest : public EventTest {
protected:
    static std::string textOf(EventScene& scene, Nerith::TaggedValue value) {
        return text(scene.core.valueToString(value));
    }
    static std::string read(EventScene& scene, Nerith::ScriptInstance* object, const char* name) {
        return textOf(scene, scene.property(object, name));
    }
    static Nerith::ScriptInstance* cloneOf(EventScene& scene, Nerith::ScriptInstance* event) {
        Nerith::TaggedValue argv[] = {event->toValue()};
        const Nerith::TaggedValue copy = scene.toplevel->callValue(scene.property(event, "clone"), 0, argv);
        Nerith::ScriptInstance* object = Nerith::scriptObjectOf(copy);
        scene.keep(object);
        return object;
    }
};

TEST_F(InputEventClassesTest, AnEventMadeWithItsTypeAloneHasItsClassDefaults) {
    const struct {
        uint32_t classId;
        const char* type;
        std::vector<std::pair<const char*, const char*>> expected;
    } cases[] = {
        {InputAbc::MouseEvent::kClassId,
         "click",
         {{"bubbles", "true"},
          {"localX", "NaN"},
          {"stageX", "NaN"},
          {"stageY", "NaN"},
          {"clickCount", "0"},
          {"relatedObject", "null"}}},
        {InputAbc::TouchEvent::kClassId,
         "touchBegin",
         {{"bubbles", "true"}, {"sizeX", "NaN"}, {"pressure", "NaN"}, {"stageX", "NaN"}}},
        {InputAbc::GestureEvent::kClassId,
         "gestureTwoFingerTap",
         {{"bubbles", "true"}, {"phase", "null"}, {"localX", "0"}, {"stageX", "0"}}},
        {InputAbc::TransformGestureEvent::kClassId,
         "gestureSwipe",
         {{"scaleX", "1"},
          {"scaleY", "1"},
          {"rotation", "0"},
          {"offsetX", "0"},
          {"offsetY", "0"},
          {"stageY", "0"}}},
        {InputAbc::PressAndTapGestureEvent::kClassId,
         "gesturePressAndTap",
         {{"tapLocalX", "0"}, {"tapStageX", "0"}, {"localY", "0"}}},
        {InputAbc::ScreenMouseEvent::kClassId,
         "click",
         {{"bubbles", "false"}, {"localX", "0"}, {"screenX", "NaN"}, {"stageX", "0"}}},
        {InputAbc::FocusEvent::kClassId,
         "focusIn",
         {{"bubbles", "true"}, {"direction", "none"}, {"keyCode", "0"}, {"relatedObject", "null"}}},
        {InputAbc::ContextMenuEvent::kClassId,
         "menuSelect",
         {{"bubbles", "false"}, {"mouseTarget", "null"}, {"isMouseTargetInaccessible", "false"}}},
        {InputAbc::KeyboardEvent::kClassId,
         "keyDown",
         {{"bubbles", "true"},
          {"charCode", "0"},
          {"keyCode", "0"},
          {"keyLocation", "0"},
          {"ctrlKey", "false"},
          {"shiftKey", "false"}}},
    };
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        for (const auto& entry : cases) {
            Nerith::ScriptInstance* event = scene.construct(entry.classId, {scene.string(entry.type)});
            for (const auto& [name, value] : entry.expected)
                EXPECT_EQ(read(scene, event, name), value) << entry.type << " " << name;
        }
    });
}

TEST_F(InputEventClassesTest, EachClassPrintsItsOwnListOfNames) {
    const struct {
        uint32_t classId;
        const char* type;
        const char* printed;
    } cases[] = {
        {InputAbc::MouseEvent::kClassId, "click",
         "[MouseEvent type=\"click\" bubbles=true cancelable=false eventPhase=2 localX=NaN localY=NaN "
         "stageX=NaN "
         "stageY=NaN relatedObject=null ctrlKey=false altKey=false shiftKey=false buttonDown=false delta=0 "
         "commandKey=false controlKey=false clickCount=0]"},
        {InputAbc::TransformGestureEvent::kClassId, "gestureZoom",
         "[TransformGestureEvent type=\"gestureZoom\" bubbles=true cancelable=false phase=null localX=0 "
         "localY=0 "
         "stageX=0 stageY=0 scaleX=1 scaleY=1 rotation=0 offsetX=0 offsetY=0 ctrlKey=false altKey=false "
         "shiftKey=false commandKey=false controlKey=false]"},
        {InputAbc::PressAndTapGestureEvent::kClassId, "gesturePressAndTap",
         "[PressAndTapGestureEvent type=\"gesturePressAndTap\" bubbles=true cancelable=false phase=null "
         "localX=0 "
         "localY=0 tapLocalX=0 tapLocalY=0 ctrlKey=false altKey=false shiftKey=false commandKey=false "
         "controlKey=false]"},
        {InputAbc::ScreenMouseEvent::kClassId, "rightClick",
         "[ScreenMouseEvent type=\"rightClick\" bubbles=false cancelable=false screenX=NaN screenY=NaN "
         "ctrlKey=false altKey=false shiftKey=false buttonDown=false commandKey=false controlKey=false]"},
        {InputAbc::ContextMenuEvent::kClassId, "menuItemSelect",
         "[ContextMenuEvent type=\"menuItemSelect\" bubbles=false cancelable=false eventPhase=2 "
         "mouseTarget=null "
         "contextMenuOwner=null]"},
        {InputAbc::KeyboardEvent::kClassId, "keyUp",
         "[KeyboardEvent type=\"keyUp\" bubbles=true cancelable=false eventPhase=2 charCode=0 keyCode=0 "
         "keyLocation=0 ctrlKey=false altKey=false shiftKey=false controlKey=false commandKey=false]"},
    };
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        for (const auto& entry : cases)
            EXPECT_EQ(scene.describe(scene.construct(entry.classId, {scene.string(entry.type)})),
                      entry.printed);
        Nerith::ScriptInstance* touch =
            scene.construct(InputAbc::TouchEvent::kClassId, {scene.string("touchTap")});
        const std::string printed = scene.describe(touch);
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '='), 22);
        EXPECT_NE(printed.find("timestamp=NaN touchIntent=\"unknown\" isTouchPointCanceled=false"),
                  std::string::npos);
    });
}

TEST_F(InputEventClassesTest, TheStagePointTruncatesTheLocalPointToTwips) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        PlayerScript::DisplayObject* box = scene.newContainer(scene.stage()->node());
        MATRIX matrix;
        matrix.setTranslation(1000, 1000, MatrixForm::Float);
        box->node()->setMatrix(matrix);
        // An event reaches its target when someone listens there.
        scene.listen(box, "ping", scene.method(scene.newRecorder("box", scene.newLog()), "record"));
        const Nerith::TaggedValue nan = scene.core.doubleToValue(NAN);
        const struct {
            double localX;
            Nerith::TaggedValue localY;
            const char* stageX;
            const char* stageY;
        } cases[] = {
            // 10.06 pixels are 201 twips, not 201.2.
            {10.06, scene.core.doubleToValue(0), "60.05", "50"},
            {10, nan, "NaN", "NaN"},
        };
        for (const auto& entry : cases) {
            Nerith::ScriptInstance* event = scene.construct(
                InputAbc::MouseEvent::kClassId,
                {scene.string("ping"), Nerith::booleanValue(false), Nerith::booleanValue(false),
                 scene.core.doubleToValue(entry.localX), entry.localY});
            scene.send(box, event);
            EXPECT_EQ(read(scene, event, "stageX"), entry.stageX) << entry.localX;
            EXPECT_EQ(read(scene, event, "stageY"), entry.stageY) << entry.localX;
        }
    });
}

TEST_F(InputEventClassesTest, AKeyboardEventCloneKeepsControlAndCommandApart) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const Nerith::TaggedValue no = Nerith::booleanValue(false);
        const Nerith::TaggedValue yes = Nerith::booleanValue(true);
        Nerith::ScriptInstance* event =
            scene.construct(InputAbc::KeyboardEvent::kClassId,
                            {scene.string("keyDown"), yes, no, scene.core.uintToValue(65),
                             scene.core.uintToValue(37), scene.core.uintToValue(0), no, no, no, yes, no});
        Nerith::ScriptInstance* copy = cloneOf(scene, event);
        EXPECT_EQ(read(scene, copy, "controlKey"), "true");
        EXPECT_EQ(read(scene, copy, "commandKey"), "false");
        EXPECT_EQ(read(scene, copy, "keyCode"), "37");
        EXPECT_EQ(read(scene, copy, "charCode"), "65");
    });
}

TEST_F(InputEventClassesTest, ASoftKeyboardEventTakesFiveArgumentsAndKeepsItsTrigger) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ClassClosure* cls = scene.toplevel->playerClass(InputAbc::SoftKeyboardEvent::kClassId);
        Nerith::TaggedValue few[] = {cls->toValue(), scene.string("softKeyboardActivate")};
        EXPECT_EQ(raised(scene.core, [&] { cls->construct(1, few); }).name, "ArgumentError");
        Nerith::ScriptInstance* event = scene.construct(
            InputAbc::SoftKeyboardEvent::kClassId,
            {scene.string("softKeyboardActivate"), Nerith::booleanValue(false), Nerith::booleanValue(false),
             Nerith::kNullObjectValue, scene.string("userTriggered")});
        EXPECT_EQ(scene.describe(event),
                  "[SoftKeyboardEvent type=\"softKeyboardActivate\" bubbles=false cancelable=false "
                  "relatedObject=null triggerType=\"userTriggered\"]");
        EXPECT_EQ(read(scene, cloneOf(scene, event), "triggerType"), "userTriggered");
        const Raised assigned = raised(scene.core, [&] {
            scene.toplevel->setPublicProperty(event->toValue(), scene.core.internCString("triggerType"),
                                              scene.string("contentTriggered"));
        });
        EXPECT_EQ(assigned.name, "ReferenceError");
    });
}

TEST_F(InputEventClassesTest, ANativeDragEventHoldsTheButtonForEveryStepButTheDropAndTheEnd) {
    const struct {
        const char* type;
        const char* buttonDown;
    } cases[] = {{"nativeDragDrop", "false"},
                 {"nativeDragComplete", "false"},
                 {"nativeDragOver", "true"},
                 {"click", "true"}};
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        for (const auto& entry : cases) {
            Nerith::ScriptInstance* event =
                scene.construct(InputAbc::NativeDragEvent::kClassId, {scene.string(entry.type)});
            EXPECT_EQ(read(scene, event, "buttonDown"), entry.buttonDown) << entry.type;
            EXPECT_EQ(read(scene, event, "cancelable"), "true") << entry.type;
        }
        Nerith::ScriptInstance* dragged = scene.construct(
            InputAbc::NativeDragEvent::kClassId,
            {scene.string("nativeDragEnter"), Nerith::booleanValue(true), Nerith::booleanValue(false),
             scene.core.doubleToValue(10), scene.core.doubleToValue(20), Nerith::kNullObjectValue,
             Nerith::kNullObjectValue, Nerith::kNullObjectValue, scene.string("copy"),
             Nerith::booleanValue(true), Nerith::booleanValue(false), Nerith::booleanValue(true),
             Nerith::booleanValue(false)});
        const char* printed =
            "[NativeDragEvent type=\"nativeDragEnter\" bubbles=true cancelable=false localX=10 localY=20 "
            "stageX=0 stageY=0 relatedObject=null clipboard=null allowedActions=null dropAction=\"copy\" "
            "controlKey=true altKey=false shiftKey=true commandKey=false]";
        EXPECT_EQ(scene.describe(dragged), printed);
        EXPECT_EQ(read(scene, dragged, "ctrlKey"), "false");
        EXPECT_EQ(scene.describe(cloneOf(scene, dragged)), printed);
    });
}

TEST_F(InputEventClassesTest, AnImeEventClonesItsTextAndTakesOnlyAnImeClient) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* alone =
            scene.construct(InputAbc::IMEEvent::kClassId, {scene.string("imeComposition")});
        EXPECT_EQ(scene.describe(alone),
                  "[IMEEvent type=\"imeComposition\" bubbles=false cancelable=false eventPhase=2 text=\"\" "
                  "imeClient=null]");
        Nerith::ScriptInstance* event =
            scene.construct(InputAbc::IMEEvent::kClassId,
                            {scene.string("imeStartComposition"), Nerith::booleanValue(true),
                             Nerith::booleanValue(false), scene.string("ka"), Nerith::kNullObjectValue});
        EXPECT_EQ(scene.describe(cloneOf(scene, event)),
                  "[IMEEvent type=\"imeStartComposition\" bubbles=true cancelable=false eventPhase=2 "
                  "text=\"ka\" imeClient=null]");
        EXPECT_EQ(
            read(scene, scene.toplevel->playerClass(InputAbc::IMEEvent::kClassId), "IME_START_COMPOSITION"),
            "imeStartComposition");
        // A dispatcher is no input-method client.
        Nerith::ScriptInstance* dispatcher = scene.newDispatcher();
        const Raised refused = raised(scene.core, [&] {
            scene.toplevel->setPublicProperty(event->toValue(), scene.core.internCString("imeClient"),
                                              dispatcher->toValue());
        });
        EXPECT_EQ(refused.name, "TypeError");
    });
}

TEST_F(InputEventClassesTest, ScreenMouseEventConstantsAreMouseEventOnes) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* screen = scene.toplevel->playerClass(InputAbc::ScreenMouseEvent::kClassId);
        Nerith::ScriptInstance* mouse = scene.toplevel->playerClass(InputAbc::MouseEvent::kClassId);
        for (const char* name :
             {"CLICK", "MOUSE_DOWN", "MOUSE_UP", "RIGHT_CLICK", "RIGHT_MOUSE_DOWN", "RIGHT_MOUSE_UP"})
            EXPECT_EQ(read(scene, screen, name), read(scene, mouse, name)) << name;
        EXPECT_EQ(read(scene, screen, "RIGHT_CLICK"), "rightClick");
    });
}

TEST_F(InputEventClassesTest, ATouchEventCloneKeepsItsSamplesAndNotItsToolButtons) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        auto* event = static_cast<PlayerScript::TouchEventObject*>(
            scene.construct(InputAbc::TouchEvent::kClassId, {scene.string("touchMove")}));
        event->adoptSamples({1.5f, 2.5f, 0.25f, -4.0f, 8.0f, 1.0f});
        event->setToolButtons(1u << 3);
        EXPECT_TRUE(event->isToolButtonDown(3));
        EXPECT_FALSE(event->isToolButtonDown(40));
        auto* copy = static_cast<PlayerScript::TouchEventObject*>(cloneOf(scene, event));
        EXPECT_EQ(copy->samples(), event->samples());
        EXPECT_FALSE(copy->isToolButtonDown(3));
    });
}

TEST_F(InputEventClassesTest, NativeDragOptionsAllowEveryActionAndPrintThem) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* options =
            scene.construct(PlayerScript::PlayerLibraryAbc::NativeDragOptions::kClassId, {});
        EXPECT_EQ(Nerith::UTF8Text(scene.core.valueToString(scene.callMethod(options, "toString"))).c_str(),
                  std::string("[NativeDragOptions allowCopy=true,allowMove=true,allowLink=true]"));
        scene.toplevel->setPublicProperty(options->toValue(), scene.core.internCString("allowMove"),
                                          Nerith::kFalseValue);
        EXPECT_EQ(Nerith::UTF8Text(scene.core.valueToString(scene.callMethod(options, "toString"))).c_str(),
                  std::string("[NativeDragOptions allowCopy=true,allowMove=false,allowLink=true]"));
    });
}

}  // namespace
}  // namespace player_script_testing
