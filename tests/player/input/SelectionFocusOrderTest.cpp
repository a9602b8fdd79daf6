// The Selection focus moving between two sprites that are legacy clips and
// script objects at once: the legacy notices come first, then "focusOut",
// then "focusIn"; what the platform view hears on the way, and the soft
// keyboard's settlement between the two script events.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "text/field/RichEdit.h"

namespace player_script_testing {
namespace {

using Log = std::vector<std::string>;

// One log for every notice, whoever hears it.
Log* g_log = nullptr;
PointerScene* g_pointer = nullptr;

// The script events logged so far go in first, so the log keeps the order.
void takeScriptEvents() {
    for (std::string& line : g_pointer->take())
        g_log->push_back(line);
}

std::string clipName(ScriptAtom value) {
    ScriptThread* timeline = value.getScriptThread();
    if (timeline == nullptr)
        return value.isNull() ? "null" : "?";
    return timeline->rootNode() == g_pointer->a->node() ? "A" : "B";
}

void recordLegacyNotice(NativeCallInfo* call) {
    takeScriptEvents();
    ScriptThread* self = call->thisAtom.getScriptThread();
    std::string line = (self != nullptr ? clipName(call->thisAtom) : std::string("Selection")) + ":" +
                       (call->methodIndex == 0 ? "onKillFocus(" : "onSetFocus(") + clipName(call->argument(0));
    if (call->argc > 1)
        line += ", " + clipName(call->argument(1));
    g_log->push_back(line + ")");
}

class RecordingViewClient final : public coreplayer::ViewClient {
public:
    std::unique_ptr<DisplayContext> createDisplayContext(coreplayer::View&, int32_t, int32_t) override {
        return nullptr;
    }
    std::unique_ptr<Canvas> createCanvas(int32_t, int32_t, int32_t, uint32_t) override { return nullptr; }
    void getViewBounds(SRECT& out) const override { out = {0, 400, 0, 400}; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override { *width = *height = 400; }
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}

    void setTextInputActive(bool active) override { note(active ? "textInput on" : "textInput off"); }
    bool keepsTextInput() const override { return keeps; }
    void onTextFocusChange(bool) override { note("textFocusChange"); }
    void onSelectableTextFocus() override { note("selectableText"); }
    void onEditTextSelectionChanged(bool) override { note("selectionChanged"); }
    bool hideSoftKeyboard() override {
        note("hideKeyboard");
        return true;
    }

    bool keeps = false;

private:
    void note(const char* what) {
        if (g_log != nullptr) {
            takeScriptEvents();
            g_log->push_back(std::string("view ") + what);
        }
    }
};

// Gives the sprite's node a legacy timeline whose clip hears its focus notices.
void makeLegacyClip(PointerScene& pointer, PlayerScript::DisplayObject* sprite) {
    CorePlayer& player = pointer.player;
    SObject* node = sprite->node();
    ScriptThread* timeline = ScriptThread::create(&player, pointer.content());
    timeline->setRootNode(node);
    node->setThread(timeline);
    ScriptObject* clip = player.clipObjectOf(timeline);
    // The application's own clips: the "Selection" listener may see them.
    clip->setSecurityContext(player.securityContexts().getApplicationContext(player.gc()));
    player.defineNativeFunction(clip, "onKillFocus", &recordLegacyNotice, 0);
    player.defineNativeFunction(clip, "onSetFocus", &recordLegacyNotice, 1);
}

// A "Selection" listener in the application's global object.
void listenToSelection(CorePlayer& player) {
    player.setCurrentSecurityContext(player.securityContexts().getApplicationContext(player.gc()));
    ScriptObject* global = player.getGlobalObject(true);
    ScriptObject* selection = player.newScriptObject(0);
    ScriptObject* listeners = player.newArray(0);
    ScriptObject* listener = player.newScriptObject(0);
    player.defineNativeFunction(listener, "onSetFocus", &recordLegacyNotice, 1);
    listeners->pushElement(ScriptAtom::ofObject(listener), 0);
    selection->setMemberByName("_listeners", ScriptAtom::ofObject(listeners), 0);
    global->setMemberByName("Selection", ScriptAtom::ofObject(selection), 0);
    player.setCurrentSecurityContext(nullptr);
}

using SelectionFocusOrderTest = EventTest;

TEST_F(SelectionFocusOrderTest, LegacyNoticesComeBeforeTheScriptFocusEvents) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        Log log;
        g_log = &log;
        g_pointer = &pointer;
        RecordingViewClient client;
        coreplayer::View view(pointer.list, &client);
        makeLegacyClip(pointer, pointer.a);
        makeLegacyClip(pointer, pointer.b);
        listenToSelection(pointer.player);
        pointer.listen({"focusIn", "focusOut"});

        pointer.player.setSelectionFocus(pointer.list, pointer.a->node(), 0);
        takeScriptEvents();
        EXPECT_EQ(log, (Log{"A:onSetFocus(null)", "Selection:onSetFocus(null, A)", "A focusIn@2", "C focusIn@3",
                            "stage focusIn@3"}));
        log.clear();
        pointer.player.setSelectionFocus(pointer.list, pointer.b->node(), 7);
        takeScriptEvents();
        EXPECT_EQ(log, (Log{"A:onKillFocus(B)", "view textFocusChange", "B:onSetFocus(A)",
                            "Selection:onSetFocus(A, B)", "A focusOut@2", "C focusOut@3", "stage focusOut@3",
                            "B focusIn@2", "C focusIn@3", "stage focusIn@3"}));
        EXPECT_EQ(pointer.field("B focusIn", "keyCode"), "7");
        EXPECT_EQ(pointer.nameOf(scene.property(pointer.last("B focusIn"), "relatedObject")), "A");
        EXPECT_EQ(pointer.nameOf(scene.property(pointer.last("A focusOut"), "relatedObject")), "B");
        EXPECT_EQ(view.lastFocusOutObject(), pointer.a);
        g_log = nullptr;
        g_pointer = nullptr;
    });
}

TEST_F(SelectionFocusOrderTest, TheSoftKeyboardSettlesBetweenFocusOutAndFocusIn) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PointerScene pointer(scene);
        Log log;
        g_pointer = &pointer;
        RecordingViewClient client;
        coreplayer::View view(pointer.list, &client);
        CorePlayer& player = pointer.player;
        static_cast<PlayerScript::InteractiveObject*>(pointer.a)->set_needsSoftKeyboard(true);
        pointer.listen({"focusIn", "focusOut"});

        // On: leaving an object that asked for the keyboard for one that
        // did not keeps it for the new focus.
        player.setSoftKeyboardEnabled(true);
        player.setSelectionFocus(pointer.list, pointer.a->node(), 0);
        EXPECT_FALSE(player.showsSoftKeyboard());
        player.setSelectionFocus(pointer.list, pointer.b->node(), 0);
        EXPECT_TRUE(player.showsSoftKeyboard());

        // Off: a focus leaving for nothing hides it, after "focusOut".
        player.setSoftKeyboardEnabled(false);
        pointer.take();
        g_log = &log;
        player.setSelectionFocus(pointer.list, nullptr, 0);
        takeScriptEvents();
        EXPECT_EQ(log, (Log{"view textFocusChange", "B focusOut@2", "C focusOut@3", "stage focusOut@3",
                            "view hideKeyboard"}));
        EXPECT_FALSE(player.showsSoftKeyboard());
        EXPECT_EQ(view.lastFocusOutObject(), pointer.b);
        g_log = nullptr;
        g_pointer = nullptr;
    });
}

TEST_F(SelectionFocusOrderTest, TheCaretMovingTellsTheViewWhenTextInputStartsAndEnds) {
    const struct {
        bool keeps, password;
        Log toField;
    } cases[] = {
        {false, false, {"view textInput on", "view textInput off"}},
        {true, false, {"view textInput on"}},
        {true, true, {"view textInput on", "view textInput off"}},
    };
    for (const auto& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            Log log;
            g_pointer = &pointer;
            g_log = &log;
            RecordingViewClient client;
            client.keeps = c.keeps;
            coreplayer::View view(pointer.list, &client);
            auto* field = static_cast<PlayerScript::DisplayObject*>(
                scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::TextField::kClassId));
            SObject* node = field->node();
            RichEdit* engine = RichEdit::forNode(node);
            engine->setFlags((engine->flags() & ~RichEdit::kReadOnly) | (c.password ? uint32_t(RichEdit::kPassword) : 0u));
            pointer.list->insertChildAt(node, pointer.stage->node(), 99, true);

            EXPECT_TRUE(pointer.player.changeFocus(pointer.list, node, false));
            EXPECT_EQ(log, c.toField) << "keeps " << c.keeps << ", password " << c.password;
            log.clear();
            EXPECT_TRUE(pointer.player.changeFocus(pointer.list, nullptr, false));
            const Log toNothing = c.keeps ? Log{"view textInput on", "view textFocusChange", "view selectionChanged"}
                                          : Log{"view textInput on", "view textFocusChange",
                                                "view selectionChanged", "view textInput off"};
            EXPECT_EQ(log, toNothing);
            EXPECT_TRUE(pointer.list->focusRectArea().isEmpty());
            g_log = nullptr;
            g_pointer = nullptr;
        });
    }
}

}  // namespace
}  // namespace player_script_testing
