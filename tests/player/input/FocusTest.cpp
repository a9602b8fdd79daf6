// Keyboard focus over the pointer scene: the tab order by position and by
// tabIndex, its ends, the focus events and a refused change, the arrow
// keys' choice, key events at the focused object, an input field's caret,
// the typed text's "textInput", the focus-rectangle mode over a field and
// the application's deactivation.
#include <algorithm>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoKey.h"
#include "player/view/View.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFieldObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

using FocusStrings = std::vector<std::string>;

// The platform's key numbers.
constexpr int32_t kFocusTab = 18, kFocusDown = 15;

class FocusTest : public EventTest {
protected:
    static ZarvoKey keyOf(int32_t number, bool special) {
        const bool flags[4] = {};
        const bool more[2] = {};
        return ZarvoKey(number, special, flags, false, more, 0);
    }
    static bool pressKey(PointerScene& pointer, int32_t number) {
        ZarvoKey key = keyOf(number, true);
        return pointer.player.dispatchNavigationKey(pointer.list, key);
    }
    // A 100-pixel input field made by script, on the stage at the point.
    static PlayerScript::TextFieldObject* inputField(PointerScene& pointer, SPOINT at) {
        auto* field = static_cast<PlayerScript::TextFieldObject*>(
            pointer.scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::TextField::kClassId));
        field->set_type(pointer.scene.core.internCString("input"));
        // Embedded outlines: the text is measured without device fonts.
        field->field()->setFlags(field->field()->flags() | RichEdit::kUseOutlines);
        field->set_text(pointer.scene.core.internCString("abc"));
        field->node()->setTranslation(at.x, at.y);
        pointer.list->insertChildAt(field->node(), pointer.stage->node(), 99, true);
        return field;
    }
    static PlayerScript::InteractiveObject* interactive(PlayerScript::DisplayObject* object) {
        return static_cast<PlayerScript::InteractiveObject*>(object);
    }
    static std::string focusName(PointerScene& pointer) {
        SObject* focus = pointer.list->tabFocus();
        if (focus == nullptr)
            return "none";
        const std::pair<PlayerScript::DisplayObject*, const char*> named[] = {{pointer.a, "A"},
                                                                              {pointer.b, "B"}};
        for (const auto& [object, name] : named) {
            if (object->node() == focus)
                return name;
        }
        return "other";
    }
};

TEST_F(FocusTest, TabWalksByPositionOrByTabIndexAndReportsItsEnds) {
    const struct {
        int32_t indexA, indexB;  // -1: unset
        bool third;              // a tab-enabled sprite without index
        FocusStrings forward;
    } cases[] = {
        {-1, -1, false, {"A", "B", "A"}},
        // An explicit order holds only the indexed objects.
        {5, 2, true, {"B", "A", "B"}},
    };
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            interactive(pointer.a)->set_tabEnabled(true);
            interactive(pointer.b)->set_tabEnabled(true);
            if (entry.indexA >= 0)
                interactive(pointer.a)->set_tabIndex(entry.indexA);
            if (entry.indexB >= 0)
                interactive(pointer.b)->set_tabIndex(entry.indexB);
            if (entry.third)
                interactive(pointer.newSprite(pointer.c->node(), {500, 200}, 100))->set_tabEnabled(true);
            FocusStrings walked;
            for (size_t i = 0; i < entry.forward.size(); i++) {
                pointer.list->tabToNext(false, nullptr);
                walked.push_back(focusName(pointer));
            }
            EXPECT_EQ(walked, entry.forward);
            // At the last object, Tab with an end reports it and stays.
            pointer.list->tabToNext(false, nullptr);
            int32_t end = 0;
            pointer.list->tabToNext(false, &end);
            EXPECT_EQ(end, 1);
            EXPECT_EQ(focusName(pointer), entry.forward[1]);
            pointer.list->tabToNext(true, &end);
            EXPECT_EQ(end, 0);
            EXPECT_EQ(focusName(pointer), entry.forward[0]);
            pointer.list->tabToNext(true, &end);
            EXPECT_EQ(end, -1);
        });
    }
}

TEST_F(FocusTest, TabSendsFocusEventsAndAPreventedKeyFocusChangeKeepsTheFocus) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        interactive(pointer.a)->set_tabEnabled(true);
        interactive(pointer.b)->set_tabEnabled(true);
        pointer.listen({"focusIn", "focusOut", "keyFocusChange"});
        EXPECT_TRUE(pressKey(pointer, kFocusTab));
        EXPECT_EQ(pointer.take(),
                  (FocusStrings{"stage keyFocusChange@2", "A focusIn@2", "C focusIn@3", "stage focusIn@3"}));
        EXPECT_EQ(pointer.nameOf(scene.property(pointer.last("stage keyFocusChange"), "relatedObject")), "A");
        EXPECT_TRUE(pressKey(pointer, kFocusTab));
        EXPECT_EQ(pointer.take(),
                  (FocusStrings{"A keyFocusChange@2", "C keyFocusChange@3", "stage keyFocusChange@3",
                                "A focusOut@2", "C focusOut@3", "stage focusOut@3", "B focusIn@2",
                                "C focusIn@3", "stage focusIn@3"}));
        EXPECT_EQ(pointer.nameOf(scene.property(pointer.last("B focusIn"), "relatedObject")), "A");
        EXPECT_EQ(pointer.nameOf(scene.property(pointer.last("A focusOut"), "relatedObject")), "B");

        Nerith::ScriptInstance* refuser = scene.newRecorder("refuser", scene.newLog());
        scene.listen(pointer.stage, "keyFocusChange", scene.method(refuser, "recordAndPrevent"));
        pressKey(pointer, kFocusTab);
        EXPECT_EQ(focusName(pointer), "B");
        EXPECT_EQ(pointer.list->focusNode(), pointer.b->node());
    });
}

TEST_F(FocusTest, ArrowDownPrefersAnObjectOverlappingAcrossWhateverItsDistance) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        display_testing::HeadlessViewClient client(400, 400);
        coreplayer::View view(pointer.list, &client);
        interactive(pointer.a)->set_tabEnabled(true);
        // Far below A and overlapping it across, or near and beside it.
        auto* far = pointer.newSprite(pointer.c->node(), {1000, 7000}, 500);
        auto* near = pointer.newSprite(pointer.c->node(), {2100, 2200}, 500);
        interactive(far)->set_tabEnabled(true);
        interactive(near)->set_tabEnabled(true);
        pressKey(pointer, kFocusTab);
        ASSERT_EQ(focusName(pointer), "A");
        EXPECT_FALSE(pointer.list->focusRectArea().isEmpty()) << "the focus frame is drawn";
        EXPECT_TRUE(pressKey(pointer, kFocusDown));
        EXPECT_EQ(pointer.list->tabFocus(), far->node());
    });
}

TEST_F(FocusTest, KeyEventsGoToTheFocusedObjectAndBubbleToTheStage) {
    const struct {
        bool focusA;
        FocusStrings heard;
    } cases[] = {
        {true, {"A keyDown@2", "C keyDown@3", "stage keyDown@3", "A keyUp@2", "C keyUp@3", "stage keyUp@3"}},
        {false, {"stage keyDown@2", "stage keyUp@2"}},
    };
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            if (entry.focusA)
                pointer.player.setFocusTarget(pointer.list, pointer.a->node(), DisplayList::kFocusByRequest,
                                              0);
            pointer.listen({"keyDown", "keyUp"});
            ZarvoKey key = keyOf('x', false);
            bool prevented = true;
            EXPECT_TRUE(pointer.player.dispatchKey(pointer.list, key, true, &prevented));
            EXPECT_FALSE(prevented);
            EXPECT_TRUE(pointer.player.dispatchKey(pointer.list, key, false, nullptr));
            EXPECT_EQ(pointer.take(), entry.heard);
            EXPECT_EQ(pointer.field(entry.heard.front().substr(0, entry.heard.front().find('@')), "charCode"),
                      "120");

            // A listener that prevents "keyDown" is reported.
            Nerith::ScriptInstance* refuser = scene.newRecorder("refuser", scene.newLog());
            scene.listen(pointer.stage, "keyDown", scene.method(refuser, "recordAndPrevent"));
            pointer.player.dispatchKey(pointer.list, key, true, &prevented);
            EXPECT_TRUE(prevented);
        });
    }
}

TEST_F(FocusTest, AnInputFieldTakesTheCaretAndTheKeysUntilTheFocusMovesOn) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        PlayerScript::TextFieldObject* field = inputField(pointer, {5000, 5000});
        SObject* node = field->node();
        auto text = [&] { return std::string(Nerith::UTF8Text(field->get_text()).c_str()); };
        ZarvoKey backspace = keyOf(8, true);
        EXPECT_FALSE(pointer.player.dispatchKeyPress(pointer.list, backspace)) << "no field has the caret";
        EXPECT_EQ(text(), "abc");

        // Asked for by script: the caret, with the field's whole text
        // selected, so that a key replaces it.
        pointer.player.setFocusTarget(pointer.list, node, DisplayList::kFocusByRequest, 0);
        EXPECT_EQ(pointer.list->textFocus(), node);
        EXPECT_EQ(pointer.list->focusNode(), node);
        EXPECT_EQ(field->field()->selectionStart(), 0);
        EXPECT_EQ(field->field()->selectionEnd(), 3);
        // The arrows are the field's while it has the caret.
        EXPECT_FALSE(pressKey(pointer, kFocusDown));
        EXPECT_TRUE(pointer.player.dispatchKeyPress(pointer.list, backspace));
        EXPECT_EQ(text(), "");

        // Another object's focus takes the caret away; a press on the field
        // gives it back.
        pointer.player.setFocusTarget(pointer.list, pointer.a->node(), DisplayList::kFocusByRequest, 0);
        EXPECT_EQ(pointer.list->textFocus(), nullptr);
        EXPECT_EQ(pointer.list->focusNode(), pointer.a->node());
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseDown, 5500, 5500, 1);
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseUp, 5500, 5500, 1);
        EXPECT_EQ(pointer.list->textFocus(), node);
        EXPECT_EQ(pointer.list->focusNode(), node);
    });
}

TEST_F(FocusTest, ArrowsWithModifiersMoveAndExtendTheSelectionThroughTheKeyPath) {
    // Special keys by the platform's numbers, with shift, option and
    // command; the selection after each, from a caret after "ab".
    const struct {
        int32_t key;
        bool shift, option, command;
        int32_t start, end;
    } cases[] = {
        {ZarvoKey::kRightKey, true, false, false, 2, 3},
        {ZarvoKey::kLeftKey, true, false, false, 1, 2},
        {ZarvoKey::kRightKey, false, false, false, 3, 3},
        {ZarvoKey::kLeftKey, false, false, true, 0, 0},
        {ZarvoKey::kRightKey, true, false, true, 2, 3},
        {12, false, false, false, 0, 3},  // select all
    };
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            PlayerScript::TextFieldObject* field = inputField(pointer, {5000, 5000});
            pointer.player.setFocusTarget(pointer.list, field->node(), DisplayList::kFocusByRequest, 0);
            field->field()->setSelection(2, 2, true, false, false, false);
            const bool flags[4] = {entry.shift, false, entry.option, entry.command};
            const bool more[2] = {};
            ZarvoKey key(entry.key, true, flags, false, more, 0);
            EXPECT_TRUE(pointer.player.dispatchKeyPress(pointer.list, key)) << entry.key;
            RichEdit* f = field->field();
            EXPECT_EQ(std::min(f->selectionStart(), f->selectionEnd()), entry.start) << entry.key;
            EXPECT_EQ(std::max(f->selectionStart(), f->selectionEnd()), entry.end) << entry.key;
        });
    }
}

TEST_F(FocusTest, DeactivatingSavesTheTabFocusAndTheNextTabContinuesFromIt) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        interactive(pointer.a)->set_tabEnabled(true);
        interactive(pointer.b)->set_tabEnabled(true);
        pressKey(pointer, kFocusTab);
        ASSERT_EQ(focusName(pointer), "A");
        pointer.listen({"focusOut"});
        pointer.player.setActive(false);
        EXPECT_EQ(pointer.take(), (FocusStrings{"A focusOut@2", "C focusOut@3", "stage focusOut@3"}));
        EXPECT_EQ(pointer.list->focusNode(), nullptr);
        EXPECT_EQ(focusName(pointer), "none");
        pointer.player.setActive(true);
        pressKey(pointer, kFocusTab);
        EXPECT_EQ(focusName(pointer), "B");
    });
}

TEST_F(FocusTest, ATypedCharacterSendsTextInputFirstAndACancelledOneIsNotTyped) {
    // A key of the table, with the command modifier or not: the events the
    // stage heard of those two types, and the text "textInput" carried.
    const struct {
        int32_t character;
        bool command;
        bool prevent;
        FocusStrings heard;
        const char* text;
    } cases[] = {
        {'x', false, false, {"stage textInput@3", "stage change@3"}, "x"},
        {'y', false, true, {"stage textInput@3"}, "y"},
        // A command key types nothing, so sends no "textInput".
        {'c', true, false, {}, nullptr},
    };
    for (const auto& entry : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            PlayerScript::TextFieldObject* field = inputField(pointer, {5000, 5000});
            pointer.player.setFocusTarget(pointer.list, field->node(), DisplayList::kFocusByRequest, 0);
            pointer.listen({"textInput", "change"});
            if (entry.prevent) {
                Nerith::ScriptInstance* refuser = scene.newRecorder("refuser", scene.newLog());
                scene.listen(pointer.stage, "textInput", scene.method(refuser, "recordAndPrevent"));
            }
            const bool flags[4] = {false, false, false, entry.command};
            const bool more[2] = {};
            ZarvoKey key(entry.character, false, flags, false, more, 0);
            pointer.player.dispatchKeyPress(pointer.list, key);
            EXPECT_EQ(pointer.take(), entry.heard);
            if (entry.text != nullptr) {
                EXPECT_EQ(pointer.field("stage textInput", "text"), entry.text);
                EXPECT_EQ(pointer.field("stage textInput", "cancelable"), "true");
            }
            // Cancelled, the selection is still the whole text.
            if (entry.prevent) {
                EXPECT_EQ(std::string(Nerith::UTF8Text(field->get_text()).c_str()), "abc");
            }
        });
    }
}

TEST_F(FocusTest, AnObjectThatIsNoTextFieldHearsTheTypedTextToo) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        pointer.player.setFocusTarget(pointer.list, pointer.a->node(), DisplayList::kFocusByRequest, 0);
        pointer.listen({"textInput"});
        ZarvoKey key = keyOf('q', false);
        EXPECT_FALSE(pointer.player.dispatchKeyPress(pointer.list, key));
        EXPECT_EQ(pointer.take(), (FocusStrings{"A textInput@2", "C textInput@3", "stage textInput@3"}));
        EXPECT_EQ(pointer.field("A textInput", "text"), "q");
    });
}

// A button made of a sprite with a click listener and a text label, as
// the game's panel has them: pressing the label gives the field the caret
// and the click reaches the sprite, but no focus frame is drawn. The frame
// is the keyboard's: Tab to the sprite draws it.
TEST_F(FocusTest, APressOnAButtonsTextLabelDrawsNoFocusFrameButTabDoes) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        display_testing::setWhiteStage(*pointer.list, 400, 400);
        display_testing::HeadlessViewClient client(400, 400);
        coreplayer::View view(pointer.list, &client);
        auto* label = static_cast<PlayerScript::TextFieldObject*>(
            scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::TextField::kClassId));
        label->field()->setFlags(label->field()->flags() | RichEdit::kUseOutlines);
        label->set_text(scene.core.internCString("OPTION"));
        label->set_width(40);
        label->set_height(20);
        // Over A's box, which lies at (1000, 1000) of the stage.
        pointer.list->insertChildAt(label->node(), pointer.a->node(), 99, true);
        // The scene's sprites draw into the stage's surface, as placed ones do.
        DisplayList::attachSubtree(pointer.c->node());
        pointer.list->invalidateHitCache();
        pointer.listen({"click"});
        auto yellowPixels = [&] {
            pointer.list->render();
            const PixelCanvas& pixels = client.lastContext->pixels();
            int32_t count = 0;
            for (int32_t y = 0; y < pixels.height(); y++) {
                for (int32_t x = 0; x < pixels.width(); x++)
                    count += pixels.pixel32(x, y) == 0xFFFFFF00u ? 1 : 0;
            }
            return count;
        };
        EXPECT_EQ(yellowPixels(), 0);

        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseDown, 1200, 1200, 1);
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseUp, 1200, 1200, 1);
        EXPECT_EQ(pointer.take(), (FocusStrings{"A click@3", "C click@3", "stage click@3"}));
        EXPECT_EQ(pointer.list->textFocus(), label->node());
        EXPECT_EQ(yellowPixels(), 0) << "a press frames nothing";

        interactive(pointer.a)->set_tabEnabled(true);
        pressKey(pointer, kFocusTab);
        ASSERT_EQ(focusName(pointer), "A");
        EXPECT_GT(yellowPixels(), 0) << "the keyboard's focus is framed";
    });
}

TEST_F(FocusTest, TheFocusRectangleModeMarksAFieldFocusedUnderThePointer) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        PlayerScript::TextFieldObject* field = inputField(pointer, {5000, 5000});
        // Focused by script while the pointer is elsewhere.
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseMove, 100, 100, 0);
        pointer.player.setFocusTarget(pointer.list, field->node(), DisplayList::kFocusByRequest, 0);
        EXPECT_EQ(pointer.list->focusRectMode(), 0);
        // Pressed: the pointer is inside the field.
        pointer.player.setFocusTarget(pointer.list, nullptr, DisplayList::kFocusByRequest, 0);
        pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseDown, 5500, 5500, 1);
        EXPECT_EQ(pointer.list->textFocus(), field->node());
        EXPECT_EQ(pointer.list->focusRectMode(), DisplayList::kFocusRectOverField);
        // Another object's focus ends it.
        pointer.player.setFocusTarget(pointer.list, pointer.a->node(), DisplayList::kFocusByRequest, 0);
        EXPECT_EQ(pointer.list->focusRectMode(), 0);
    });
}

}  // namespace
}  // namespace player_script_testing
