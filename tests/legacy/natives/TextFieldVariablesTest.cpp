// Text fields bound to legacy variables: a bound field shows the variable's
// value, stores into the variable reach it on the frame advance or before
// a call on the field, a variable of a clip that appears later is shown
// once the clip holds it, and an empty name unbinds.
#include <gtest/gtest.h>

#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/util/ZarvoString.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "text/field/RichEdit.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using TextFieldVariablesTest = NativeTest;

constexpr intptr_t kBoundCreateTextField = 200;
constexpr intptr_t kBoundGetText = 15;
constexpr intptr_t kBoundGetVariable = 21;
constexpr intptr_t kBoundSetVariable = 22;

ScriptAtom boundRootClip(CorePlayer& player) {
    ScriptAtom clip;
    clip.setMovieClip(player.rootPlayer());
    return clip;
}

ScriptAtom boundFieldCall(CorePlayer& player, intptr_t method, ScriptAtom field,
                          std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &TextFieldNatives::dispatch, method, field, arguments).result;
}

// A TextField "label" under the root, bound to `variable`.
ScriptAtom boundField(CorePlayer& player, const char* variable) {
    ScriptAtom textField;
    player.makeNativeFunction(104, 0, true, &textField);
    player.getGlobalObject(true)->setMemberByName("TextField", textField, 0);
    boundFieldCall(player, kBoundCreateTextField, boundRootClip(player),
                   {stringOf(player, "label"), numberOf(player, 1), numberOf(player, 0), numberOf(player, 0),
                    numberOf(player, 100), numberOf(player, 20)});
    // Found by name: before SWF 8 createTextField answers nothing.
    ScriptAtom field;
    for (SObject* child = player.rootPlayer()->rootNode()->firstChild(); child; child = child->nextSibling())
        if (child->name() == "label")
            field.setMovieClip(child->thread());
    EXPECT_TRUE(field.isMovieClip());
    boundFieldCall(player, kBoundSetVariable, field, {stringOf(player, variable)});
    return field;
}

std::string shownText(ScriptAtom field) {
    RichEdit* edit = field.getScriptThread()->rootNode()->editText();
    const ZarvoString text = edit->getTextRange(0, edit->textLength(), "\r");
    return text.c_str() != nullptr ? text.c_str() : "";
}

TEST_F(TextFieldVariablesTest, BoundFieldShowsItsVariableAndFollowsStores) {
    withNatives(8, [](CorePlayer& player) {
        ScriptThread* root = player.rootPlayer();
        player.setVariable(root, "score", numberOf(player, 5));
        const ScriptAtom field = boundField(player, "score");
        EXPECT_EQ(shownText(field), "5");
        EXPECT_EQ(legacy_testing::textOf(boundFieldCall(player, kBoundGetVariable, field, {})), "score");

        // A store waits for the frame advance...
        player.setVariable(root, "score", numberOf(player, 7));
        EXPECT_EQ(shownText(field), "5");
        player.updateBoundTextFields();
        EXPECT_EQ(shownText(field), "7");
        // ... or for a call on the field, which sees the value first.
        player.setVariable(root, "score", stringOf(player, "nine"));
        EXPECT_EQ(legacy_testing::textOf(boundFieldCall(player, kBoundGetText, field, {})), "nine");

        // An empty name unbinds: the getter answers null, stores pass by.
        boundFieldCall(player, kBoundSetVariable, field, {ScriptAtom::null()});
        EXPECT_TRUE(boundFieldCall(player, kBoundGetVariable, field, {}).isNull());
        player.setVariable(root, "score", numberOf(player, 11));
        player.updateBoundTextFields();
        EXPECT_EQ(shownText(field), "nine");
    });
}

TEST_F(TextFieldVariablesTest, VariableOfAClipThatAppearsLater) {
    struct Case {
        int version;
        const char* boundName;
        const char* storedName;
        bool shown;
    };
    for (const Case& c : {Case{8, "sub:count", "count", true}, Case{8, "sub.count", "count", true},
                          Case{6, "sub:Count", "count", true}, Case{8, "sub:Count", "count", false}}) {
        withNatives(c.version, [&](CorePlayer& player) {
            const ScriptAtom field = boundField(player, c.boundName);
            EXPECT_EQ(shownText(field), "");
            SCharacter* sprite = SCharacter::create(player.rootPlayer(), 51, SCharacter::kSprite, 39);
            player.rootPlayer()->fonts().addExport("holder", sprite);
            const ScriptAtom sub =
                legacy_testing::callNative(
                    player, &MovieClipNatives::dispatch, 0, boundRootClip(player),
                    {stringOf(player, "holder"), stringOf(player, "sub"), numberOf(player, 2)})
                    .result;
            ASSERT_TRUE(sub.isMovieClip());
            player.clipObjectOf(sub.getScriptThread())->setMemberByName(c.storedName, numberOf(player, 3), 0);
            player.updateBoundTextFields();
            EXPECT_EQ(shownText(field), c.shown ? "3" : "") << c.version << " " << c.boundName;
        });
    }
}

TEST_F(TextFieldVariablesTest, KeysOfVariablesWhoseClipIsMissingComeFromTheirText) {
    withNatives(8, [](CorePlayer& player) {
        ScriptThread* root = player.rootPlayer();
        EXPECT_EQ(player.variablePath(root, "score"), "_level0/:score");
        EXPECT_EQ(player.variablePath(root, "/missing:x"), "_level0/missing:x");
        EXPECT_EQ(player.variablePathForValue(root, stringOf(player, "_level4/a:x")), "_level4/a:x");
        EXPECT_EQ(player.variablePathForValue(root, numberOf(player, 12)), "_level0/:12");
    });
}

}  // namespace
}  // namespace natives_testing
