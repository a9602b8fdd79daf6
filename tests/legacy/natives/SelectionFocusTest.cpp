// The text-field focus moving between input fields: what it answers and
// the legacy focus notifications it sends, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "text/field/RichEdit.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::newKeptObject;
using SelectionFocusTest = NativeTest;

// The notifications heard, as "who:handler(argument, argument)".
std::vector<std::string>* g_focusLog = nullptr;

std::string focusArgumentName(ScriptAtom value) {
    ScriptThread* timeline = value.getScriptThread();
    if (timeline == nullptr)
        return value.isNull() ? "null" : "?";
    return std::string(timeline->rootNode()->name());
}

void recordFocusNotice(NativeCallInfo* call) {
    const char* handler = call->methodIndex == 0 ? "onKillFocus" : "onSetFocus";
    ScriptThread* self = call->thisAtom.getScriptThread();
    std::string line = (self != nullptr ? std::string(self->rootNode()->name()) : std::string("Selection")) + ":" +
                       handler + "(" + focusArgumentName(call->argument(0));
    if (call->argc > 1)
        line += ", " + focusArgumentName(call->argument(1));
    g_focusLog->push_back(line + ")");
}

// An input field named `name` in `content`, on the display list, whose clip
// object records its focus notifications.
SObject* focusTestField(CorePlayer& player, ScriptPlayer* content, const char* name) {
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(content, 2, SCharacter::kEditText, 37));
    node->setName(name);
    player.rootPlayer()->rootNode()->addChild(node);
    ScriptThread* timeline = ScriptThread::create(&player, content);
    timeline->setRootNode(node);
    node->setThread(timeline);
    RichEdit::create(&player, node, ECharFormat());
    ScriptObject* clip = player.clipObjectOf(timeline);
    player.defineNativeFunction(clip, "onKillFocus", &recordFocusNotice, 0);
    player.defineNativeFunction(clip, "onSetFocus", &recordFocusNotice, 1);
    return node;
}

TEST_F(SelectionFocusTest, InputToInputNotifiesBothFieldsThenTheSelectionListeners) {
    withNatives(8, [](CorePlayer& player) {
        std::vector<std::string> log;
        g_focusLog = &log;
        ScriptPlayer* level = ScriptPlayer::create(&player);
        level->setLevelNumber(1);
        SObject* first = focusTestField(player, level, "first");
        SObject* second = focusTestField(player, level, "second");
        SObject* application = focusTestField(player, player.rootPlayer(), "application");
        ScriptObject* global = player.getGlobalObject(true);
        ScriptObject* selection = newKeptObject(player);
        ScriptObject* listeners = player.newArray(0);
        ScriptObject* listener = newKeptObject(player);
        player.defineNativeFunction(listener, "onSetFocus", &recordFocusNotice, 1);
        listeners->pushElement(ScriptAtom::ofObject(listener), 0);
        selection->setMemberByName("_listeners", ScriptAtom::ofObject(listeners), 0);
        global->setMemberByName("Selection", ScriptAtom::ofObject(selection), 0);
        DisplayList* list = player.displayList();

        EXPECT_TRUE(player.changeFocus(list, first, true));
        EXPECT_EQ(log, (std::vector<std::string>{"first:onSetFocus(null)", "Selection:onSetFocus(null, first)"}));
        log.clear();
        EXPECT_TRUE(player.changeFocus(list, second, true)) << "input to input";
        EXPECT_EQ(log, (std::vector<std::string>{"first:onKillFocus(second)", "second:onSetFocus(first)",
                                                 "Selection:onSetFocus(first, second)"}));
        log.clear();
        EXPECT_FALSE(player.changeFocus(list, second, true)) << "the focus it has already";
        EXPECT_TRUE(log.empty());

        EXPECT_TRUE(player.changeFocus(list, application, true));
        log.clear();
        EXPECT_TRUE(player.changeFocus(list, first, true));
        EXPECT_EQ(log, (std::vector<std::string>{"first:onSetFocus(null)", "Selection:onSetFocus(null, first)"}))
            << "an application-root old focus hears nothing and is passed as null";
        EXPECT_EQ(list->focusNode(), first);
        EXPECT_EQ(list->textFocus(), first);
        g_focusLog = nullptr;
    });
}

}  // namespace
}  // namespace natives_testing
