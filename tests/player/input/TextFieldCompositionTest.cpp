// The input method's marked text in the focused field, its commit through
// "textInput", the view's commit of the platform's text, and the selection
// across a change of focus.
#include <memory>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "platform/ioskit/TextInputController.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "render/software/Canvas.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFieldObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

using TextFieldCompositionTest = EventTest;

PlayerScript::TextFieldObject* focusedInputField(PointerScene& pointer, const char* text) {
    auto* field = static_cast<PlayerScript::TextFieldObject*>(
        pointer.scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::TextField::kClassId));
    field->set_type(pointer.scene.core.internCString("input"));
    field->set_text(pointer.scene.core.internCString(text));
    pointer.list->insertChildAt(field->node(), pointer.stage->node(), 99, true);
    pointer.player.setFocusTarget(pointer.list, field->node(), DisplayList::kFocusByRequest, 0);
    return field;
}

std::string textOf(PlayerScript::TextFieldObject* field) {
    return std::string(Nerith::UTF8Text(field->get_text()).c_str());
}

TEST_F(TextFieldCompositionTest, ACommitReplacesTheMarkedTextUnlessTextInputIsCancelled) {
    const struct {
        bool cancel;
        const char* text;
        std::vector<std::string> heard;
    } cases[] = {
        {false, "abZ", {"stage textInput@3", "stage change@3"}},
        {true, "ab", {"stage textInput@3"}},
    };
    for (const auto& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            PlayerScript::TextFieldObject* field = focusedInputField(pointer, "ab");
            field->field()->setSelection(2, 2, true, false, false, false);
            field->setComposition(u"xy", 2, 1, 1);
            EXPECT_EQ(textOf(field), "abxy");
            int32_t start, end;
            ASSERT_TRUE(field->getCompositionRange(&start, &end));
            EXPECT_EQ(start, 2);
            EXPECT_EQ(end, 4);
            EXPECT_EQ(field->field()->selectionEnd(), 3) << "the selection inside the marked text";

            pointer.listen({"textInput", "change"});
            if (c.cancel) {
                Nerith::ScriptInstance* refuser = scene.newRecorder("refuser", scene.newLog());
                scene.listen(pointer.stage, "textInput", scene.method(refuser, "recordAndPrevent"));
            }
            field->commitComposition(u"Z", 1);
            EXPECT_EQ(pointer.take(), c.heard);
            EXPECT_EQ(pointer.field("stage textInput", "text"), "Z");
            EXPECT_EQ(textOf(field), c.text);
            EXPECT_FALSE(field->getCompositionRange(&start, &end)) << "no composition left";
        });
    }
}

class CommitViewClient final : public coreplayer::ViewClient {
public:
    std::unique_ptr<DisplayContext> createDisplayContext(coreplayer::View&, int32_t, int32_t) override {
        return nullptr;
    }
    std::unique_ptr<Canvas> createCanvas(int32_t, int32_t, int32_t, uint32_t) override { return nullptr; }
    void getViewBounds(SRECT& out) const override { out = {0, 400, 0, 400}; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override { *width = *height = 400; }
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    bool handlesTextInput() const override { return handles; }
    bool commitsOnlyToAnInputMethodClient() const override { return needsImeClient; }

    bool handles = false;
    bool needsImeClient = false;
};

TEST_F(TextFieldCompositionTest, TheViewCommitsThePlatformsTextAfterTextInput) {
    enum class Focus { kField, kSprite };
    const struct {
        Focus focus;
        bool cancel, suppressed, clientHandles;
        const char* text;
        std::vector<std::string> heard;
        const char16_t* left;
    } cases[] = {
        {Focus::kField, false, false, false, "abZ", {"stage textInput@3", "stage change@3"}, u""},
        {Focus::kField, true, false, false, "ab", {"stage textInput@3"}, u""},
        {Focus::kField, false, true, false, "ab", {}, u"Z"},
        {Focus::kField, false, false, true, "ab", {}, u"Z"},
        {Focus::kSprite, false, false, false, "ab", {"A textInput@2", "C textInput@3", "stage textInput@3"}, u""},
    };
    for (const auto& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            PlayerScript::TextFieldObject* field = focusedInputField(pointer, "ab");
            field->field()->setSelection(2, 2, true, false, false, false);
            if (c.focus == Focus::kSprite)
                pointer.player.setFocusTarget(pointer.list, pointer.a->node(), DisplayList::kFocusByRequest, 0);
            CommitViewClient client;
            client.handles = c.clientHandles;
            coreplayer::View view(pointer.list, &client);
            view.setTextInputSuppressed(c.suppressed);
            view.getTextInputState().pending = u"Z";
            pointer.listen({"textInput", "change"});
            if (c.cancel) {
                Nerith::ScriptInstance* refuser = scene.newRecorder("refuser", scene.newLog());
                scene.listen(pointer.stage, "textInput", scene.method(refuser, "recordAndPrevent"));
            }

            view.commitTextInput();
            EXPECT_EQ(pointer.take(), c.heard);
            if (!c.heard.empty()) {
                EXPECT_EQ(pointer.field("stage textInput", "text"), "Z");
            }
            EXPECT_EQ(textOf(field), c.text);
            EXPECT_EQ(view.getTextInputState().pending, c.left) << "the text waits unless it was committed";
        });
    }
}

// A client that commits only to an input-method client keeps the text
// waiting until the view has one.
TEST_F(TextFieldCompositionTest, WithoutItsInputMethodClientTheViewCommitsNothing) {
    for (const bool imeClient : {false, true}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            PlayerScript::TextFieldObject* field = focusedInputField(pointer, "ab");
            field->field()->setSelection(2, 2, true, false, false, false);
            CommitViewClient client;
            client.needsImeClient = true;
            coreplayer::View view(pointer.list, &client);
            if (imeClient)
                view.setImeClient(scene.newLog());
            EXPECT_EQ(view.getInputMethodClient() != nullptr, imeClient);
            view.getTextInputState().pending = u"Z";
            view.commitTextInput();
            EXPECT_EQ(textOf(field), imeClient ? "abZ" : "ab");
            EXPECT_EQ(view.getTextInputState().pending, imeClient ? u"" : u"Z");
        });
    }
}

TEST_F(TextFieldCompositionTest, FocusOutSelectsNothingAndRestoringBringsTheSelectionBack) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        PlayerScript::TextFieldObject* field = focusedInputField(pointer, "abcdef");
        RichEdit* f = field->field();
        f->restoreSelection();
        EXPECT_EQ(f->selectionStart(), 0) << "nothing saved: everything";
        EXPECT_EQ(f->selectionEnd(), 6);
        f->setSelection(1, 4, true, false, false, false);
        pointer.player.setFocusTarget(pointer.list, nullptr, DisplayList::kFocusByRequest, 0);
        EXPECT_EQ(f->selectionStart(), 0);
        EXPECT_EQ(f->selectionEnd(), 0);
        f->restoreSelection();
        EXPECT_EQ(f->selectionStart(), 1);
        EXPECT_EQ(f->selectionEnd(), 4);
    });
}

TEST_F(TextFieldCompositionTest, TheControllerFollowsTheFocusedFieldsCaretAndBounds) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        auto* field = static_cast<PlayerScript::TextFieldObject*>(
            scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::TextField::kClassId));
        field->set_type(scene.core.internCString("input"));
        field->set_text(scene.core.internCString("abcdef"));
        pointer.list->insertChildAt(field->node(), pointer.stage->node(), 99, true);
        RichEdit* f = field->field();
        ioskit::TextInputController input;
        input.setActive(true);
        f->setTextInput(&input);

        pointer.player.setFocusTarget(pointer.list, field->node(), DisplayList::kFocusByRequest, 0);
        EXPECT_TRUE(input.isFocused());
        EXPECT_FALSE(input.legacyKeyHandling());
        const ioskit::TextInputController::Box atFocus = input.caretRect();
        EXPECT_LT(atFocus.top, atFocus.bottom) << "a caret one line high";
        f->setSelection(0, 0, true, false, false, false);
        EXPECT_TRUE(f->updateTextInputCaret(1));
        EXPECT_EQ(input.caretMode(), 1);
        EXPECT_LT(input.caretRect().left, atFocus.left) << "the caret moved to the start";

        // The bounds follow the field when it moves; a read-only field
        // reports none.
        f->updateTextInputBounds();
        const ioskit::TextInputController::Box placed = input.fieldBounds();
        EXPECT_LT(placed.left, placed.right);
        field->set_x(field->get_x() + 100);
        f->updateTextInputBounds();
        EXPECT_EQ(input.fieldBounds().left, placed.left + 100);
        EXPECT_EQ(input.fieldBounds().right, placed.right + 100);
        field->set_type(scene.core.internCString("dynamic"));
        field->set_x(field->get_x() + 100);
        f->updateTextInputBounds();
        EXPECT_EQ(input.fieldBounds().left, placed.left + 100) << "not reported";

        pointer.player.setFocusTarget(pointer.list, nullptr, DisplayList::kFocusByRequest, 0);
        EXPECT_FALSE(input.isFocused());
        f->setTextInput(nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
