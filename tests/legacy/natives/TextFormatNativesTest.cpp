// The legacy TextFormat through its dispatcher: what the setters store by
// version, unset attributes reading null, the property names installed on
// the prototype, and getTextExtent of an empty text.
#include <gtest/gtest.h>

#include <string>

#include "legacy/TextFormatData.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/TextFormatNatives.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using namespace legacy_testing;
using TextFormatNativesTest = LegacyTest;

// Getter 2k + 1 and setter 2k + 2 of the property at position k.
enum FormatProperty : intptr_t { kFont = 0, kSize = 1, kBold = 5, kAlign = 8, kLeftMargin = 9, kIndent = 11 };
constexpr intptr_t getterOf(intptr_t property) {
    return 2 * property + 1;
}
constexpr intptr_t setterOf(intptr_t property) {
    return 2 * property + 2;
}

// new TextFormat(arguments...) on an object with a prototype of its own.
ScriptObject* newTextFormat(CorePlayer& player, std::initializer_list<ScriptAtom> arguments) {
    ScriptObject* prototype = newKeptObject(player);
    ScriptObject* format = newKeptObject(player);
    format->setProto(ScriptAtom::ofObject(prototype), 0);
    callNative(player, &TextFormatNatives::dispatch, 0, ScriptAtom::ofObject(format), arguments, true);
    return format;
}

ScriptAtom readFormat(CorePlayer& player, ScriptObject* format, intptr_t property) {
    return callNative(player, &TextFormatNatives::dispatch, getterOf(property), ScriptAtom::ofObject(format),
                      {})
        .result;
}

void writeFormat(CorePlayer& player, ScriptObject* format, intptr_t property, ScriptAtom value) {
    callNative(player, &TextFormatNatives::dispatch, setterOf(property), ScriptAtom::ofObject(format),
               {value});
}

TEST_F(TextFormatNativesTest, SettersStoreByVersion) {
    struct Case {
        int version;
        intptr_t property;
        double written;
        double read;
    };
    const Case cases[] = {
        {8, kSize, 12.5, 12}, {8, kSize, 13.5, 14}, {7, kSize, 13.5, 13},     {8, kLeftMargin, -5, 0},
        {8, kIndent, -5, -5}, {7, kIndent, -5, 0},  {8, kLeftMargin, 2.5, 2}, {6, kLeftMargin, 3.9, 3},
    };
    for (const Case& c : cases) {
        withContent(c.version, [&](CorePlayer& player) {
            ScriptObject* format = newTextFormat(player, {});
            writeFormat(player, format, c.property, numberOf(player, c.written));
            EXPECT_EQ(numberValueOf(readFormat(player, format, c.property)), c.read)
                << "SWF " << c.version << " property " << c.property << " written " << c.written;
        });
    }
}

TEST_F(TextFormatNativesTest, UnsetAttributesReadNullAndAlignKeepsUnknownWords) {
    withContent(8, [&](CorePlayer& player) {
        ScriptObject* format = newTextFormat(player, {stringOf(player, "Arial<b>"), numberOf(player, 12)});
        EXPECT_EQ(textOf(readFormat(player, format, kFont)), "Arial");
        EXPECT_EQ(numberValueOf(readFormat(player, format, kSize)), 12);
        EXPECT_TRUE(readFormat(player, format, kBold).isNull());
        writeFormat(player, format, kBold, ScriptAtom::boolean(true));
        EXPECT_EQ(readFormat(player, format, kBold), ScriptAtom::boolean(true));
        writeFormat(player, format, kBold, ScriptAtom::null());
        EXPECT_TRUE(readFormat(player, format, kBold).isNull());

        EXPECT_TRUE(readFormat(player, format, kAlign).isNull());
        writeFormat(player, format, kAlign, stringOf(player, "CENTER"));
        EXPECT_EQ(textOf(readFormat(player, format, kAlign)), "center");
        writeFormat(player, format, kAlign, stringOf(player, "middle"));
        EXPECT_EQ(textOf(readFormat(player, format, kAlign)), "center");
        writeFormat(player, format, kAlign, ScriptAtom::null());
        EXPECT_EQ(textOf(readFormat(player, format, kAlign)), "center");
    });
}

TEST_F(TextFormatNativesTest, PropertyNamesReachTheirGettersAndTheListEndsByVersion) {
    for (const int version : {7, 8}) {
        withContent(version, [&](CorePlayer& player) {
            ScriptObject* format = newTextFormat(player, {ScriptAtom::undefined(), numberOf(player, 30)});
            ScriptAtom size;
            player.getMemberByName(format, "size", &size, 0, nullptr);
            EXPECT_EQ(numberValueOf(size), 30);
            ScriptAtom display;
            player.getMemberByName(format, "display", &display, 0, nullptr);
            EXPECT_EQ(textOf(display), "block");
            ScriptAtom spacing;
            player.getMemberByName(format, "letterSpacing", &spacing, 0, nullptr);
            EXPECT_EQ(spacing.isNull(), version >= 8) << "SWF " << version;
        });
    }
}

TEST_F(TextFormatNativesTest, EmptyTextExtentIsAllZero) {
    withContent(8, [&](CorePlayer& player) {
        ScriptObject* format = newTextFormat(player, {});
        const ScriptAtom extent =
            callNative(player, &TextFormatNatives::dispatch, 43, ScriptAtom::ofObject(format),
                       {stringOf(player, ""), numberOf(player, 100)})
                .result;
        ASSERT_TRUE(extent.isObject());
        for (const char* name : {"width", "height", "textFieldWidth", "textFieldHeight", "ascent", "descent"})
            EXPECT_EQ(numberValueOf(memberValue(extent.objectValue(), player, name)), 0) << name;
        EXPECT_TRUE(callNative(player, &TextFormatNatives::dispatch, 43, ScriptAtom::ofObject(format), {})
                        .result.isUndefined());
    });
}

}  // namespace
