// Selection through its dispatcher: the focused field's selection ends,
// setFocus by version (clips that want the focus, SWF 5's first text
// field) and clearing the focus.
#include <gtest/gtest.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "text/field/RichEdit.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::numberValueOf;
using legacy_testing::stringOf;
using SelectionNativesTest = NativeTest;

enum SelectionCall : intptr_t { kBegin = 0, kEnd = 1, kCaret = 2, kSetFocusTo = 4, kSelect = 5 };

ScriptAtom callSelection(CorePlayer& player, intptr_t method, std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &SelectionNatives::dispatch, method, ScriptAtom::undefined(),
                                      arguments)
        .result;
}

// A named node of the kind under `parent`, with its own timeline.
SObject* namedNode(CorePlayer& player, SObject* parent, uint8_t kind, uint16_t id, const char* name) {
    ScriptPlayer* root = player.rootPlayer();
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(root, id, kind, 0));
    node->setName(name);
    parent->addChild(node);
    ScriptThread* timeline = ScriptThread::create(&player, root);
    timeline->setRootNode(node);
    node->setThread(timeline);
    return node;
}

TEST_F(SelectionNativesTest, TheFocusedFieldsSelectionEnds) {
    withNatives(8, [](CorePlayer& player) {
        for (intptr_t method : {kBegin, kEnd, kCaret})
            EXPECT_EQ(numberValueOf(callSelection(player, method, {})), -1);
        callSelection(player, kSelect, {numberOf(player, 1), numberOf(player, 2)});

        SObject* node =
            namedNode(player, player.rootPlayer()->rootNode(), SCharacter::kEditText, 70, "field");
        RichEdit* field = RichEdit::forNode(node);
        field->setText("abcdefgh", false);
        player.displayList()->setTextFocus(node);
        callSelection(player, kSelect, {numberOf(player, 5), numberOf(player, 2)});
        EXPECT_EQ(numberValueOf(callSelection(player, kBegin, {})), 2);
        EXPECT_EQ(numberValueOf(callSelection(player, kEnd, {})), 5);
        EXPECT_EQ(numberValueOf(callSelection(player, kCaret, {})), 2);
    });
}

TEST_F(SelectionNativesTest, SetFocusByVersion) {
    struct Case {
        int version;
        bool focusEnabled;
        bool answer;
        const char* focused;  // the node's name, "" for none
    };
    for (const Case& c :
         {Case{6, false, false, ""}, Case{6, true, true, "clip"}, Case{5, false, true, "inner"}}) {
        withNatives(c.version, [&](CorePlayer& player) {
            SObject* clip =
                namedNode(player, player.rootPlayer()->rootNode(), SCharacter::kSprite, 71, "clip");
            namedNode(player, clip, SCharacter::kEditText, 72, "inner");
            if (c.focusEnabled) {
                player.clipObjectOf(clip->thread())
                    ->setMemberByName("focusEnabled", ScriptAtom::boolean(true), 0);
            }
            EXPECT_EQ(callSelection(player, kSetFocusTo, {stringOf(player, "clip")}),
                      ScriptAtom::boolean(c.answer))
                << "SWF " << c.version;
            SObject* focus = player.displayList()->focusNode();
            EXPECT_EQ(focus != nullptr ? std::string(focus->name()) : std::string(), c.focused)
                << "SWF " << c.version;

            EXPECT_EQ(callSelection(player, kSetFocusTo, {ScriptAtom::null()}), ScriptAtom::boolean(true));
            EXPECT_EQ(player.displayList()->focusNode(), nullptr);
        });
    }
}

}  // namespace
}  // namespace natives_testing
