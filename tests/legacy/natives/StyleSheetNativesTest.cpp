// The legacy style sheet's readers through its dispatcher: rules into
// objects (selectors kept as written, at most 16 a rule, comments between
// declarations by version), font-family lists and exact "#RRGGBB" colours.
#include <gtest/gtest.h>

#include <string>

#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using namespace legacy_testing;
using StyleSheetNativesTest = LegacyTest;

constexpr intptr_t kParseRules = 101;
constexpr intptr_t kParseFontFamily = 102;
constexpr intptr_t kParseColor = 103;

ScriptAtom callSheet(CorePlayer& player, intptr_t method, const std::string& text) {
    return callNative(player, &StyleSheetNatives::dispatch, method, ScriptAtom::undefined(),
                      {stringOf(player, text.c_str())})
        .result;
}

// The text of selector.property in the parsed rules, "<none>" when absent.
std::string declared(CorePlayer& player, ScriptAtom rules, const char* selector, const char* property) {
    if (!rules.isObject())
        return "<none>";
    const ScriptAtom style = memberValue(rules.objectValue(), player, selector);
    return style.isObject() ? textOf(memberValue(style.objectValue(), player, property)) : "<none>";
}

TEST_F(StyleSheetNativesTest, RulesBecomeObjectsPerSelector) {
    withContent(8, [&](CorePlayer& player) {
        const ScriptAtom rules =
            callSheet(player, kParseRules, "h1,h2{font-family:serif}\r\nP { color: #FF0000 }");
        EXPECT_EQ(declared(player, rules, "h1", "fontFamily"), "serif");
        EXPECT_EQ(declared(player, rules, "h2", "fontFamily"), "serif");
        EXPECT_EQ(declared(player, rules, "P", "color"), "#FF0000 ");

        std::string seventeen;
        for (int index = 0; index < 17; index++)
            seventeen += (index > 0 ? "," : "") + std::string("s") + std::to_string(index);
        EXPECT_TRUE(callSheet(player, kParseRules, seventeen + "{a:b}").isNull());
        EXPECT_TRUE(callSheet(player, kParseRules, "p{color:red").isNull());
        EXPECT_TRUE(callSheet(player, kParseRules, "p{color red}").isNull());
        EXPECT_TRUE(callNative(player, &StyleSheetNatives::dispatch, kParseRules, ScriptAtom::undefined(), {})
                        .result.isNull());
    });
}

TEST_F(StyleSheetNativesTest, CommentsBetweenDeclarationsFromSwf8) {
    for (const int version : {7, 8}) {
        withContent(version, [&](CorePlayer& player) {
            const ScriptAtom rules = callSheet(player, kParseRules, "p /*a*/ { color:red; /*b*/ size:3 }");
            EXPECT_EQ(declared(player, rules, "p", "size"), version >= 8 ? "3 " : "<none>")
                << "SWF " << version;
        });
    }
}

TEST_F(StyleSheetNativesTest, FontFamiliesAndColours) {
    withContent(8, [&](CorePlayer& player) {
        EXPECT_EQ(textOf(callSheet(player, kParseFontFamily, "Arial, Sans-Serif,\"mono\",serif")),
                  "Arial,_sans,_typewriter,_serif");
        struct Case {
            const char* text;
            double color;  // -1: null
        };
        for (const Case& c : {Case{"#ff0000", 16711680}, Case{"#00Aa0f", 0x00AA0F}, Case{"#ff000", -1},
                              Case{"ff0000", -1}, Case{"#ff0000 ", -1}, Case{"#gg0000", -1}}) {
            const ScriptAtom color = callSheet(player, kParseColor, c.text);
            if (c.color < 0)
                EXPECT_TRUE(color.isNull()) << c.text;
            else
                EXPECT_EQ(numberValueOf(color), c.color) << c.text;
        }
    });
}

}  // namespace
