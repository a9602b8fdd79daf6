// Classic input fields edited through the native control the stage view's
// client lays over them: maxChars and restrict in the control's questions,
// "change" only for edits that change the text, Return as a key press that
// clears the focus, the clear button of narrow editors, the full-screen
// factor, a StageText that meets the classic field's keyboard, and a touch
// on a StageWebView that ends the field's editing unless it falls on the
// keyboard.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "display/geometry/Matrix.h"
#include "extensions/stagetext/CTStageText.h"
#include "extensions/stagetext/StageTextObject.h"
#include "extensions/webview/PlatformWebViewIOS.h"
#include "extensions/webview/StageWebViewObject.h"
#include "platform/ios/player/CTNativeControls.h"
#include "player/script/RuntimeHooks.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTStageViewController.h"
#include "platform/ios/player/CTViewClient.h"
#include "platform/ios/player/TextEditController.h"
#include "platform/ioskit/SoftKeyboard.h"
#include "platform/ioskit/TextControl.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "player/view/View.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "text/field/RichEdit.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

// A full-screen state the test switches.
class EditingFullScreenRoot final : public CTFullScreenChaining {
public:
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool on) override { fullScreen = on; }
    void setRootViewFrame(const CTViewRect& rect) override { frame = rect; }
    const CTViewRect& rootViewFrame() const override { return frame; }
    bool fullScreen = false;
    CTViewRect frame;
};

class ClassicFieldEditingTest : public EventTest {
protected:
    // The stage view (320 × 568 points at scale 1) with its controller, the
    // platform's view client and the player's view, around body(scene,
    // controller) run as the content's code.
    template <class Body>
    void withEditing(Body&& body) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            ScriptPlayer* content = scene.block.content;
            PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
                &scene.core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
            Nerith::CallFrameScope scope(&scene.core, context);
            CTStageView stageView(320, 568, 1);
            CTStageViewController stageViewController(stageView);
            stageView.setFullScreenChain(&root);
            scene.player.attachStageView(&stageView);
            scene.player.setContentReady(true);
            {
                CTViewClient client(&scene.player);
                coreplayer::View view(scene.player.displayList(), &client);
                body(scene, client.textEditController());
                client.hideSoftKeyboard();
            }
            scene.player.attachStageView(nullptr);
        });
    }

    EditingFullScreenRoot root;
};

void setOnObject(EventScene& scene, Nerith::ScriptInstance* object, const char* name,
                 Nerith::TaggedValue value) {
    scene.toplevel->setPublicProperty(object->toValue(), scene.core.internCString(name), value);
}

std::string shownOf(EventScene& scene, Nerith::TaggedValue value) {
    return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

// An input field on the stage holding `content`, focused.
Nerith::ScriptInstance* focusedInputField(EventScene& scene, const char* content, double width = 200) {
    Nerith::ScriptInstance* field = scene.newDisplayObject(Abc::TextField::kClassId);
    setOnObject(scene, field, "type", scene.string("input"));
    setOnObject(scene, field, "text", scene.string(content));
    setOnObject(scene, field, "width", scene.core.doubleToValue(width));
    setOnObject(scene, field, "height", scene.core.doubleToValue(30));
    setOnObject(scene, field, "y", scene.core.doubleToValue(20));
    scene.callMethod(scene.stage(), "addChild", {field->toValue()});
    setOnObject(scene, scene.stage(), "focus", field->toValue());
    return field;
}

// A press and release at a point of the stage view (pixels).
void tap(EventScene& scene, int32_t x, int32_t y) {
    DisplayList* list = scene.player.displayList();
    scene.player.dispatchMouse(list, CorePlayer::kMouseDown, x * 20, y * 20, 1);
    scene.player.dispatchMouse(list, CorePlayer::kMouseUp, x * 20, y * 20, 1);
}

TEST_F(ClassicFieldEditingTest, ATapGivesTheFieldItsEditorAndATapAwayEndsIt) {
    withEditing([](EventScene& scene, TextEditController& controller) {
        Nerith::ScriptInstance* field = focusedInputField(scene, "ab");
        setOnObject(scene, scene.stage(), "focus", Nerith::kNullObjectValue);
        ioskit::TextControl& editor = controller.editor(false);
        ASSERT_FALSE(editor.isFirstResponder());

        tap(scene, 100, 35);
        ASSERT_EQ(scene.property(scene.stage(), "focus"), field->toValue());
        EXPECT_TRUE(editor.isFirstResponder());
        EXPECT_FALSE(editor.hidden());
        EXPECT_EQ(editor.text(), u"ab");
        EXPECT_EQ(controller.editedField(), RichEdit::forNode(scene.player.displayList()->focusNode()));
        EXPECT_TRUE(controller.isKeyboardActive());

        tap(scene, 100, 300);
        EXPECT_TRUE(Nerith::isNull(scene.property(scene.stage(), "focus")));
        EXPECT_FALSE(editor.isFirstResponder());
        EXPECT_TRUE(editor.hidden());
        EXPECT_EQ(controller.editedField(), nullptr);
        EXPECT_FALSE(controller.isKeyboardActive());
    });
}

TEST_F(ClassicFieldEditingTest, EditsKeepToMaxCharsAndChangeOnlyWhenTheTextDoes) {
    withEditing([](EventScene& scene, TextEditController& controller) {
        Nerith::ScriptInstance* field = focusedInputField(scene, "abc");
        setOnObject(scene, field, "maxChars", Nerith::integerValue(3));
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(field, "change", scene.method(scene.newRecorder("change", log), "record"));

        ASSERT_TRUE(controller.showSoftKeyboard(true));
        ioskit::TextControl& editor = controller.editor(false);
        ASSERT_TRUE(editor.isFirstResponder());
        EXPECT_FALSE(editor.hidden());
        EXPECT_EQ(editor.text(), u"abc");
        EXPECT_TRUE(controller.isKeyboardActive());
        EXPECT_EQ(editor.selectionEnd() - editor.selectionStart(), 3u) << "the focus selected it all";

        editor.select(3, 3);
        EXPECT_FALSE(editor.type(u"d")) << "a fourth character";
        editor.select(0, 1);
        EXPECT_TRUE(editor.type(u"a")) << "one for one";
        EXPECT_TRUE(scene.entries(log).empty()) << "the same text: no change";
        editor.select(1, 2);
        EXPECT_TRUE(editor.type(u"x"));
        EXPECT_EQ(shownOf(scene, scene.property(field, "text")), "axc");
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"change@2"}));
        EXPECT_EQ(shownOf(scene, scene.property(field, "selectionBeginIndex")), "2");
        EXPECT_TRUE(editor.deleteBackward());
        EXPECT_EQ(shownOf(scene, scene.property(field, "text")), "ac");
    });
}

TEST_F(ClassicFieldEditingTest, RestrictRefusesWhatItDoesNotName) {
    withEditing([](EventScene& scene, TextEditController& controller) {
        Nerith::ScriptInstance* field = focusedInputField(scene, "");
        setOnObject(scene, field, "restrict", scene.string("a-z"));
        ASSERT_TRUE(controller.showSoftKeyboard(true));
        ioskit::TextControl& editor = controller.editor(false);
        EXPECT_FALSE(editor.type(u"ab1"));
        EXPECT_TRUE(editor.type(u"ab"));
        EXPECT_EQ(shownOf(scene, scene.property(field, "text")), "ab");
    });
}

TEST_F(ClassicFieldEditingTest, ReturnSendsTheKeyDownAndUpAndClearsTheFocus) {
    withEditing([](EventScene& scene, TextEditController& controller) {
        Nerith::ScriptInstance* field = focusedInputField(scene, "ab");
        Nerith::ScriptInstance* log = scene.newLog();
        Nerith::ScriptInstance* keys = scene.newRecorder("key", scene.newLog());
        for (const char* type :
             {"keyDown", "keyUp", "softKeyboardActivating", "softKeyboardActivate", "softKeyboardDeactivate"})
            scene.listen(field, type, scene.method(scene.newRecorder(type, log), "record"));
        scene.listen(field, "keyDown", scene.method(keys, "recordAndKeep"));
        Nerith::ScriptInstance* deactivate = scene.newRecorder("hide", scene.newLog());
        scene.listen(field, "softKeyboardDeactivate", scene.method(deactivate, "recordAndKeep"));

        ASSERT_TRUE(controller.showSoftKeyboard(true));
        EXPECT_EQ(shownOf(scene, scene.property(scene.stage(), "softKeyboardRect")),
                  "(x=0, y=352, w=320, h=216)");
        controller.editor(false).pressReturn();
        EXPECT_EQ(scene.entries(log),
                  (std::vector<std::string>{"softKeyboardActivating@2", "softKeyboardActivate@2", "keyDown@2",
                                            "keyUp@2", "softKeyboardDeactivate@2"}));
        EXPECT_EQ(
            shownOf(scene, scene.property(Nerith::scriptObjectOf(scene.property(keys, "last")), "keyCode")),
            "13");
        EXPECT_EQ(shownOf(scene, scene.property(Nerith::scriptObjectOf(scene.property(deactivate, "last")),
                                                "triggerType")),
                  "userTriggered");
        EXPECT_TRUE(Nerith::isNull(scene.property(scene.stage(), "focus")));
        EXPECT_FALSE(controller.editor(false).isFirstResponder());
        EXPECT_TRUE(controller.editor(false).hidden());
        EXPECT_FALSE(controller.isKeyboardActive());
        EXPECT_EQ(shownOf(scene, scene.property(field, "text")), "ab");
        EXPECT_EQ(shownOf(scene, scene.property(scene.stage(), "softKeyboardRect")), "(x=0, y=0, w=0, h=0)");
    });
}

TEST_F(ClassicFieldEditingTest, APreventedActivatingShowsNoEditor) {
    withEditing([](EventScene& scene, TextEditController& controller) {
        Nerith::ScriptInstance* field = focusedInputField(scene, "ab");
        scene.listen(field, "softKeyboardActivating",
                     scene.method(scene.newRecorder("prevent", scene.newLog()), "recordAndPrevent"));
        EXPECT_TRUE(controller.showSoftKeyboard(true));
        EXPECT_FALSE(controller.editor(false).isFirstResponder());
        EXPECT_FALSE(ioskit::SoftKeyboard::isShown());
    });
}

TEST_F(ClassicFieldEditingTest, AnEditorUnderEightyPointsHasNoClearButton) {
    withEditing([](EventScene& scene, TextEditController& controller) {
        for (const auto& [width, mode] : {std::pair{60.0, 0}, {79.0, 0}, {120.0, 3}}) {
            focusedInputField(scene, "ab", width);
            ASSERT_TRUE(controller.showSoftKeyboard(true)) << width;
            EXPECT_EQ(controller.editor(false).clearButtonMode(), mode) << width;
            controller.showSoftKeyboard(false);
        }
    });
}

TEST_F(ClassicFieldEditingTest, AFullScreenFactorBelowOneScalesByItself) {
    withEditing([&](EventScene& scene, TextEditController& controller) {
        focusedInputField(scene, "ab");
        ASSERT_TRUE(controller.showSoftKeyboard(true));
        const double width = controller.editor(false).frame().width;
        // A source of twice the screen's size.
        root.fullScreen = true;
        scene.player.setStageRect({0, 640, 0, 1136});
        bool applies = false;
        EXPECT_EQ(controller.fullScreenScale(&applies), 0.5);
        EXPECT_TRUE(applies);
        RichEdit* edit = controller.editedField();
        ASSERT_NE(edit, nullptr);
        controller.onEditTextGlobalBoundsChanged(edit);
        EXPECT_GT(controller.editor(false).frame().width, 0);
        EXPECT_LT(controller.editor(false).frame().width, width);
        scene.player.setStageRect({0, 160, 0, 284});
        EXPECT_EQ(controller.fullScreenScale(&applies), 2.0);
        root.fullScreen = false;
        EXPECT_EQ(controller.fullScreenScale(&applies), 1.0);
        EXPECT_FALSE(applies);
    });
}

TEST_F(ClassicFieldEditingTest, AStageTextTapWhileTheFieldsKeyboardIsUpAsksNothing) {
    withEditing([](EventScene& scene, TextEditController& controller) {
        focusedInputField(scene, "ab");
        Nerith::ScriptInstance* options =
            scene.construct(Abc::StageTextInitOptions::kClassId, {Nerith::kFalseValue});
        auto* stageText = static_cast<PlayerScript::StageTextObject*>(
            scene.construct(Abc::StageText::kClassId, {options->toValue()}));
        setOnObject(scene, stageText, "stage", scene.stage()->toValue());
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(stageText, "softKeyboardActivating",
                     scene.method(scene.newRecorder("softKeyboardActivating", log), "record"));
        ASSERT_TRUE(controller.showSoftKeyboard(true));
        ASSERT_TRUE(controller.isKeyboardActive());
        ioskit::TextControl& control = stageText->platformStageText()->controller().textView();
        EXPECT_TRUE(control.tap());
        EXPECT_TRUE(scene.entries(log).empty());
        control.resignFirstResponder();
        setOnObject(scene, stageText, "stage", Nerith::kNullObjectValue);
    });
}

// Hooks that let the content use every permission (a StageWebView asks).
class PermittingEditingHooks final : public PlayerScript::RuntimeHooks {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero;
    Nerith::Exception* checkPermission(Nerith::String*, Nerith::String*) override { return nullptr; }
    Nerith::String* applicationId() override { return nullptr; }
    Nerith::String* applicationIdentity() override { return nullptr; }
    Nerith::String* urlToNativePath(Nerith::String*) override { return nullptr; }
    Nerith::String* resolveAppUrl(Nerith::String*, Nerith::String*) override { return nullptr; }
    Nerith::String* applicationStorageRoot() override { return nullptr; }
    Nerith::String* runtimeStorageDirectory() override { return nullptr; }
    void setTrustApplicationDomain(bool) override {}
    uint32_t getFlags() override { return 0; }
    Nerith::String* interfaceText(Nerith::String*) override { return nullptr; }
};

TEST_F(ClassicFieldEditingTest, ATouchOnAWebViewEndsTheFieldsEditingUnlessItFallsOnTheKeyboard) {
    withEditing([](EventScene& scene, TextEditController& controller) {
        scene.core.setRuntimeHooks(new (scene.core.gc(), PermittingEditingHooks::kAllocFlags) PermittingEditingHooks());
        Nerith::ScriptInstance* webView = scene.construct(Abc::StageWebView::kClassId, {});
        // Stage pixels are view pixels.
        DisplayList* list = scene.stage()->displayList();
        MATRIX matrix = list->getDisplayMatrix();
        matrix.setA(1.0 / 20);
        matrix.setD(1.0 / 20);
        list->setDisplayMatrix(matrix);
        setOnObject(scene, webView, "stage", scene.stage()->toValue());
        // The lower half of the screen, where the keyboard rises.
        Nerith::ScriptInstance* viewPort =
            scene.construct(Abc::Rectangle::kClassId, {scene.core.doubleToValue(0), scene.core.doubleToValue(284),
                                                       scene.core.doubleToValue(320), scene.core.doubleToValue(284)});
        setOnObject(scene, webView, "viewPort", viewPort->toValue());
        auto* platform = static_cast<PlatformWebViewIOS*>(
            static_cast<PlayerScript::StageWebViewObject*>(webView)->platformView());

        focusedInputField(scene, "ab");
        setOnObject(scene, scene.stage(), "focus", Nerith::kNullObjectValue);
        tap(scene, 100, 35);
        ioskit::TextControl& editor = controller.editor(false);
        ASSERT_TRUE(editor.isFirstResponder());
        const double keyboardTop = 568 - ioskit::SoftKeyboard::kPortraitHeight;

        // On the view where the keyboard covers it: the keyboard takes it.
        EXPECT_EQ(ctnativecontrols::touchLanded(160, float(keyboardTop + 10), 160, float(keyboardTop + 10)), platform);
        EXPECT_TRUE(editor.isFirstResponder()) << "the editing goes on";
        EXPECT_TRUE(controller.isKeyboardActive());

        // On the view above the keyboard: the editing ends.
        EXPECT_EQ(ctnativecontrols::touchLanded(160, float(keyboardTop - 20), 160, float(keyboardTop - 20)), platform);
        EXPECT_FALSE(editor.isFirstResponder());
        EXPECT_FALSE(controller.isKeyboardActive());

        setOnObject(scene, webView, "stage", Nerith::kNullObjectValue);
        scene.callMethod(webView, "dispose");
        scene.core.setRuntimeHooks(nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing
