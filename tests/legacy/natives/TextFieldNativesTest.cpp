// The legacy TextField through its dispatcher: createTextField's depth,
// place and answer, getDepth, the flag properties and their names, and
// removeTextField's depth window.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/device/DeviceFont.h"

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

ScriptAtom callField(CorePlayer& player, intptr_t method, ScriptAtom field,
                     std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &TextFieldNatives::dispatch, method, field, arguments).result;
}

ScriptAtom createField(CorePlayer& player, const char* name, double depth) {
    return callField(player, kCreateTextField, rootClip(player),
                     {stringOf(player, name), numberOf(player, depth), numberOf(player, 10),
                      numberOf(player, 20), numberOf(player, 100), numberOf(player, 50)});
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
        for (const Case& c :
             {Case{ScriptAtom::boolean(true), "left"}, Case{stringOf(player, "CENTER"), "center"},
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

namespace natives_testing {
namespace {

constexpr intptr_t kGetTextFormat = 101;
constexpr intptr_t kSetTextFormat = 102;
constexpr intptr_t kTextSetter = 2 * 7 + 2;
constexpr intptr_t kFormatFontGetter = 1;
constexpr intptr_t kFormatSizeGetter = 3;
constexpr intptr_t kFormatBoldGetter = 11;
constexpr intptr_t kGetTextExtent = 43;

// new TextFormat(font, size, color, bold) on an object with a prototype of
// its own.
ScriptObject* newFormat(CorePlayer& player, std::initializer_list<ScriptAtom> arguments) {
    ScriptObject* prototype = legacy_testing::newKeptObject(player);
    ScriptObject* format = legacy_testing::newKeptObject(player);
    format->setProto(ScriptAtom::ofObject(prototype), 0);
    legacy_testing::callNative(player, &TextFormatNatives::dispatch, 0, ScriptAtom::ofObject(format),
                               arguments, true);
    return format;
}

ScriptAtom readFormatOf(CorePlayer& player, ScriptAtom format, intptr_t getter) {
    return legacy_testing::callNative(player, &TextFormatNatives::dispatch, getter, format, {}).result;
}

TEST_F(TextFieldNativesTest, FormatsOfRangesKeepOnlyWhatTheRangeAgreesOn) {
    withNatives(8, [](CorePlayer& player) {
        defineTextFieldClass(player);
        const ScriptAtom field = createField(player, "formatted", 2);
        callField(player, kTextSetter, field, {stringOf(player, "abcdef")});
        ScriptObject* big = newFormat(player, {stringOf(player, "Serif"), numberOf(player, 30),
                                               ScriptAtom::undefined(), ScriptAtom::boolean(true)});
        ScriptObject* sans = newFormat(player, {stringOf(player, "Sans")});
        callField(player, kSetTextFormat, field, {ScriptAtom::ofObject(big)});
        callField(player, kSetTextFormat, field,
                  {numberOf(player, 3), numberOf(player, 6), ScriptAtom::ofObject(sans)});

        const ScriptAtom first = callField(player, kGetTextFormat, field, {numberOf(player, 0)});
        EXPECT_EQ(textOf(readFormatOf(player, first, kFormatFontGetter)), "Serif");
        EXPECT_EQ(numberValueOf(readFormatOf(player, first, kFormatSizeGetter)), 30);
        const ScriptAtom whole = callField(player, kGetTextFormat, field, {});
        EXPECT_TRUE(readFormatOf(player, whole, kFormatFontGetter).isNull());
        EXPECT_EQ(numberValueOf(readFormatOf(player, whole, kFormatSizeGetter)), 30);
        EXPECT_EQ(readFormatOf(player, whole, kFormatBoldGetter), ScriptAtom::boolean(true));
    });
}

TEST_F(TextFieldNativesTest, TextExtentMeasuresInAFieldThatDoesNotStay) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* format = newFormat(player, {ScriptAtom::undefined(), numberOf(player, 20)});
        ScriptAtom arguments[] = {stringOf(player, "wide text"), numberOf(player, 0)};
        NativeCallInfo call{};
        call.player = &player;
        call.timeline = player.rootPlayer();
        call.argc = 2;
        call.argv = arguments;
        call.result = ScriptAtom::undefined();
        call.thisAtom = ScriptAtom::ofObject(format);
        call.methodIndex = kGetTextExtent;
        TextFormatNatives::dispatch(&call);
        ASSERT_TRUE(call.result.isObject());
        ScriptObject* extent = call.result.objectValue();
        const auto measure = [&](const char* name) {
            return numberValueOf(legacy_testing::memberValue(extent, player, name));
        };
        EXPECT_GT(measure("width"), 0);
        EXPECT_GT(measure("height"), 0);
        EXPECT_EQ(measure("textFieldWidth"), measure("width") + 4);
        EXPECT_EQ(measure("textFieldHeight"), measure("height") + 4);
        EXPECT_GT(measure("ascent"), 0);
        for (SObject* child = player.rootPlayer()->rootNode()->firstChild(); child != nullptr;
             child = child->nextSibling())
            EXPECT_NE(child->name(), "tempMetrics");
    });
}

}  // namespace
}  // namespace natives_testing

namespace natives_testing {
namespace {

TEST_F(TextFieldNativesTest, FontListHoldsThePlatformsFamiliesButItsOwn) {
    withNatives(8, [](CorePlayer& player) {
        const ScriptAtom list =
            legacy_testing::callNative(player, &TextFieldNatives::dispatch, 201, ScriptAtom::undefined(), {})
                .result;
        ASSERT_TRUE(list.isObject());
        int32_t expected = 0;
        for (const std::string& family : DeviceFont::familyNames())
            expected += !family.empty() && family[0] != '.' ? 1 : 0;
        ScriptObject* families = list.objectValue();
        ASSERT_EQ(families->getArrayLength(), expected);
        for (int32_t index = 0; index < expected; index++) {
            ScriptAtom family;
            families->getElement(index, &family);
            EXPECT_NE(textOf(family).rfind('.', 0), 0u) << textOf(family);
        }
    });
}

}  // namespace
}  // namespace natives_testing
