// The legacy TextField through its dispatcher: createTextField's depth,
// place and answer, getDepth, the flag properties and their names, and
// removeTextField's depth window.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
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
using TextFieldNativesTest = NativeTest;

constexpr intptr_t kCreateTextField = 200;
constexpr intptr_t kGetDepth = 106;
constexpr intptr_t kRemoveTextField = 103;
// Getter 2k + 1 and setter 2k + 2 of the property at position k.
enum FieldPropertyPosition : intptr_t { kAutoSize = 6, kType = 8, kSelectable = 21 };

// The global TextField class, so fields script makes become TextFields.
void defineTextFieldClass(CorePlayer& player) {
    ScriptAtom textField;
    player.makeNativeFunction(104, 0, true, &textField);
    player.getGlobalObject(true)->setMemberByName("TextField", textField, 0);
}

ScriptAtom rootClip(CorePlayer& player) {
    ScriptAtom clip;
    clip.setMovieClip(player.rootPlayer());
    return clip;
}

ScriptAtom callField(CorePlayer& player, intptr_t method, ScriptAtom field, std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &TextFieldNatives::dispatch, method, field, arguments).result;
}

ScriptAtom createField(CorePlayer& player, const char* name, double depth) {
    return callField(player, kCreateTextField, rootClip(player),
                     {stringOf(player, name), numberOf(player, depth), numberOf(player, 10), numberOf(player, 20),
                      numberOf(player, 100), numberOf(player, 50)});
}

TEST_F(TextFieldNativesTest, CreateTextFieldPlacesAboveTheScriptDepthAndAnswersTheField) {
    withNatives(8, [](CorePlayer& player) {
        defineTextFieldClass(player);
        const ScriptAtom field = createField(player, "label", 5);
        ASSERT_TRUE(field.isMovieClip());
        SObject* node = field.getScriptThread()->rootNode();
        EXPECT_EQ(node->depth(), 0x4005);
        EXPECT_EQ(node->name(), "label");
        EXPECT_EQ(node->matrix().tx, 200);
        EXPECT_EQ(node->matrix().ty, 400);
        RichEdit* edit = RichEdit::forNode(node);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->bounds().xmax, 2000);
        EXPECT_EQ(edit->bounds().ymax, 1000);
        EXPECT_NE(edit->flags() & RichEdit::kReadOnly, 0u);
        EXPECT_EQ(numberValueOf(callField(player, kGetDepth, field, {})), 5);

        // A script depth whose offset leaves the int32 depths is refused.
        EXPECT_TRUE(createField(player, "far", double(INT_MAX)).isUndefined());
        EXPECT_TRUE(createField(player, "below", -16385).isMovieClip());
    });
}

TEST_F(TextFieldNativesTest, FlagPropertiesAndTheirNames) {
    withNatives(8, [](CorePlayer& player) {
        defineTextFieldClass(player);
        const ScriptAtom field = createField(player, "flags", 1);
        RichEdit* edit = RichEdit::forNode(field.getScriptThread()->rootNode());
        const auto read = [&](intptr_t position) { return callField(player, 2 * position + 1, field, {}); };
        const auto write = [&](intptr_t position, ScriptAtom value) {
            callField(player, 2 * position + 2, field, {value});
        };
        struct Case {
            ScriptAtom written;
            const char* read;
        };
        for (const Case& c : {Case{ScriptAtom::boolean(true), "left"}, Case{stringOf(player, "CENTER"), "center"},
                              Case{stringOf(player, "sideways"), "none"}}) {
            write(kAutoSize, c.written);
            EXPECT_EQ(textOf(read(kAutoSize)), c.read);
        }
        write(kSelectable, ScriptAtom::boolean(false));
        EXPECT_NE(edit->flags() & RichEdit::kNoSelect, 0u);
        EXPECT_EQ(read(kSelectable), ScriptAtom::boolean(false));
        write(kType, stringOf(player, "Input"));
        EXPECT_EQ(textOf(read(kType)), "input");
        write(kType, stringOf(player, "DYNAMIC"));
        EXPECT_NE(edit->flags() & RichEdit::kReadOnly, 0u);
        write(kType, stringOf(player, "static"));
        EXPECT_EQ(textOf(read(kType)), "dynamic");
    });
}

TEST_F(TextFieldNativesTest, RemoveTextFieldOnlyFromScriptDepths) {
    withNatives(8, [](CorePlayer& player) {
        defineTextFieldClass(player);
        const ScriptAtom scripted = createField(player, "scripted", 0);
        SObject* scriptedNode = scripted.getScriptThread()->rootNode();
        // A field at depth 0 stands where the timeline places its objects.
        const ScriptAtom timelineField = createField(player, "timeline", -0x4000);
        SObject* timelineNode = timelineField.getScriptThread()->rootNode();
        ASSERT_EQ(timelineNode->depth(), 0);
        callField(player, kRemoveTextField, timelineField, {});
        EXPECT_NE(timelineNode->parent(), nullptr);
        callField(player, kRemoveTextField, scripted, {});
        EXPECT_EQ(scriptedNode->parent(), nullptr);
    });
}

}  // namespace
}  // namespace natives_testing
