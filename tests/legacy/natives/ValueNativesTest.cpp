// The value natives: Number and Boolean wrappers, the conversion functions,
// string case, the global text functions and Math, called through their
// dispatchers. Cases that ECMAScript 3 shares agree with node.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "diagnostics/PlayerDebugger.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using namespace legacy_testing;

class ValueNativesTest : public LegacyTest {};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool sameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// A Number object holding the value, made by the constructor.
ScriptAtom newNumberObject(CorePlayer& player, double value) {
    ScriptObject* object = newKeptObject(player);
    callNative(player, &NumberNatives::dispatch, 2, ScriptAtom::ofObject(object), {numberOf(player, value)}, true);
    return ScriptAtom::ofObject(object);
}

TEST_F(ValueNativesTest, NumberToStringInARadix) {
    struct Case {
        double value;
        double radix;
        const char* text;
    };
    withContent(8, [&](CorePlayer& player) {
        for (const Case& c : {Case{255, 16, "ff"}, Case{255, 40, "255"}, Case{255.9, 2, "11111111"},
                              Case{-255, 16, "-ff"}, Case{255.5, 10, "255.5"}, Case{35, 36, "z"}, Case{8, 1, "8"}}) {
            const ScriptAtom number = newNumberObject(player, c.value);
            EXPECT_EQ(textOf(callNative(player, &NumberNatives::dispatch, 1, number, {numberOf(player, c.radix)}).result),
                      c.text)
                << c.value << " in radix " << c.radix;
        }
        const ScriptAtom number = newNumberObject(player, 2.5);
        EXPECT_EQ(textOf(callNative(player, &NumberNatives::dispatch, 1, number, {}).result), "2.5");
        EXPECT_EQ(numberValueOf(callNative(player, &NumberNatives::dispatch, 0, number, {}).result), 2.5);
        EXPECT_EQ(numberValueOf(callNative(player, &NumberNatives::dispatch, 2, ScriptAtom::undefined(), {}).result), 0)
            << "the conversion without arguments";
        EXPECT_EQ(numberValueOf(callNative(player, &NumberNatives::dispatch, 2, ScriptAtom::undefined(),
                                           {stringOf(player, "12")}).result),
                  12);
        // valueOf of a plain object is no Number's: nothing.
        EXPECT_TRUE(callNative(player, &NumberNatives::dispatch, 0, ScriptAtom::ofObject(newKeptObject(player)), {})
                        .result.isUndefined());
        EXPECT_EQ(textOf(callNative(player, &ConversionNatives::dispatch, 4, numberOf(player, 255),
                                    {numberOf(player, 16)}).result),
                  "ff");
    });
}

TEST_F(ValueNativesTest, BooleansAndConversions) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* object = newKeptObject(player);
        callNative(player, &BooleanNatives::dispatch, 2, ScriptAtom::ofObject(object), {numberOf(player, 3)}, true);
        EXPECT_EQ(object->kind(), 5);
        EXPECT_EQ(textOf(callNative(player, &BooleanNatives::dispatch, 1, ScriptAtom::ofObject(object), {}).result),
                  "true");
        ScriptObject* falseObject = newKeptObject(player);
        callNative(player, &BooleanNatives::dispatch, 2, ScriptAtom::ofObject(falseObject), {}, true);
        EXPECT_EQ(callNative(player, &BooleanNatives::dispatch, 0, ScriptAtom::ofObject(falseObject), {}).result,
                  ScriptAtom::boolean(false));
        EXPECT_EQ(callNative(player, &BooleanNatives::dispatch, 2, ScriptAtom::undefined(), {stringOf(player, "")})
                      .result,
                  ScriptAtom::boolean(false))
            << "an empty text is false from SWF 7 on";
        EXPECT_TRUE(callNative(player, &BooleanNatives::dispatch, 2, ScriptAtom::undefined(), {}).result.isUndefined());

        EXPECT_EQ(textOf(callNative(player, &ConversionNatives::dispatch, 0, ScriptAtom::undefined(),
                                    {numberOf(player, 1.5)}).result),
                  "1.5");
        EXPECT_EQ(numberValueOf(callNative(player, &ConversionNatives::dispatch, 1, ScriptAtom::undefined(),
                                           {stringOf(player, "0x10")}).result),
                  16);
        EXPECT_EQ(callNative(player, &ConversionNatives::dispatch, 2, ScriptAtom::undefined(), {numberOf(player, 0)})
                      .result,
                  ScriptAtom::boolean(false));
        EXPECT_TRUE(callNative(player, &ConversionNatives::dispatch, 1, ScriptAtom::undefined(),
                               {numberOf(player, 1), numberOf(player, 2)})
                        .result.isUndefined())
            << "the conversions take exactly one argument";
    });
}

TEST_F(ValueNativesTest, ParseIntAndParseFloat) {
    struct Case {
        const char* text;
        double radix;  // NaN: no second argument
        double value;
    };
    const Case cases[] = {
        {"0x1F", kNaN, 31},  {"-0x1F", kNaN, -31}, {"017", kNaN, 15},    {"-017", kNaN, -15},
        {"019", kNaN, 19},   {"12abc", kNaN, 12},  {" 12", kNaN, 12},    {"abc", kNaN, kNaN},
        {"ff", 37, kNaN},    {"12", 37, kNaN},     {"ff", 16, 255},      {"0x1F", 16, 31},
        {"z", 36, 35},       {"\t\n-7", kNaN, -7}, {"", kNaN, kNaN},     {"0", kNaN, 0},
        {"+0x10", kNaN, 16}, {"0x", kNaN, kNaN},   {"9007199254740993", kNaN, 9007199254740992},
    };
    withContent(8, [&](CorePlayer& player) {
        for (const Case& c : cases) {
            const ScriptAtom result =
                std::isnan(c.radix)
                    ? callNative(player, &GlobalTextNatives::dispatch, 2, ScriptAtom::undefined(),
                                 {stringOf(player, c.text)}).result
                    : callNative(player, &GlobalTextNatives::dispatch, 2, ScriptAtom::undefined(),
                                 {stringOf(player, c.text), numberOf(player, c.radix)}).result;
            EXPECT_TRUE(sameNumber(numberValueOf(result), c.value)) << "parseInt(\"" << c.text << "\", " << c.radix
                                                                     << ") gave " << numberValueOf(result);
        }
        struct FloatCase {
            const char* text;
            double value;
        };
        for (const FloatCase& c : {FloatCase{"1.5e2xyz", 150}, FloatCase{" -.25", -0.25}, FloatCase{"x1", kNaN}}) {
            const ScriptAtom result =
                callNative(player, &GlobalTextNatives::dispatch, 3, ScriptAtom::undefined(), {stringOf(player, c.text)})
                    .result;
            EXPECT_TRUE(sameNumber(numberValueOf(result), c.value)) << "parseFloat(\"" << c.text << "\")";
        }
    });
}

TEST_F(ValueNativesTest, EscapeUnescapeAndXmlText) {
    struct Case {
        int version;
        int method;
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {8, 0, "a b", "a%20b"},       {8, 0, "&", "%26"},          {8, 0, "\xC3\xA9-_.", "%C3%A9%2D%5F%2E"},
        {8, 1, "a+b%41", "a bA"},     {8, 1, "%zz%4", "%zz%4"},    {8, 1, "%C3%A9", "\xC3\xA9"},
        {8, 5, "<a href=\"x\">&'</a>", "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;"},
        {8, 5, "plain", "plain"},
    };
    for (const Case& c : cases) {
        withContent(c.version, [&](CorePlayer& player) {
            EXPECT_EQ(textOf(callNative(player, &GlobalTextNatives::dispatch, c.method, ScriptAtom::undefined(),
                                        {stringOf(player, c.text)}).result),
                      c.result)
                << "method " << c.method << " of " << c.text;
        });
    }
    withContent(8, [&](CorePlayer& player) {
        // With the code page, escaped text is the system code page's (Mac
        // Roman: e acute is 0x8E), and unescaped text reads back as UTF-8.
        player.setUseCodePage(true);
        EXPECT_EQ(textOf(callNative(player, &GlobalTextNatives::dispatch, 0, ScriptAtom::undefined(),
                                    {stringOf(player, "\xC3\xA9")}).result),
                  "%8E");
        EXPECT_EQ(textOf(callNative(player, &GlobalTextNatives::dispatch, 1, ScriptAtom::undefined(),
                                    {stringOf(player, "%E9")}).result),
                  "\xC3\xA9");
    });
}

TEST_F(ValueNativesTest, TraceGoesToAConnectedDebugger) {
    withContent(8, [&](CorePlayer& player) {
        PlayerDebugger debugger;
        player.setDebugger(&debugger);
        callNative(player, &GlobalTextNatives::dispatch, 4, ScriptAtom::undefined(), {stringOf(player, "lost")});
        debugger.setConnected(true);
        const ScriptAtom result =
            callNative(player, &GlobalTextNatives::dispatch, 4, ScriptAtom::undefined(), {numberOf(player, 7)}).result;
        EXPECT_TRUE(result.isUndefined());
        EXPECT_EQ(debugger.traces(), std::vector<std::string>{"7"});
        player.setDebugger(nullptr);
    });
}

TEST_F(ValueNativesTest, StringCaseKeepsMultiByteCharacters) {
    withContent(6, [&](CorePlayer& player) {
        const ScriptAtom text = stringOf(player, "abc \xC3\xA9\xC3\x89 XyZ");
        EXPECT_EQ(textOf(callNative(player, &StringCaseNatives::dispatch, 0, text, {}).result),
                  "ABC \xC3\xA9\xC3\x89 XYZ");
        EXPECT_EQ(textOf(callNative(player, &StringCaseNatives::dispatch, 1, text, {}).result),
                  "abc \xC3\xA9\xC3\x89 xyz");
    });
}

TEST_F(ValueNativesTest, MathFunctions) {
    struct Case {
        int method;
        std::initializer_list<double> arguments;
        double value;
    };
    const double pi = std::acos(-1.0);
    const Case cases[] = {
        {10, {-2.5}, -2},        {10, {2.5}, 3},          {10, {-0.4}, -0.0},   {1, {1}, kNaN},
        {1, {}, INFINITY},       {2, {}, -INFINITY},      {1, {3, -1}, -1},     {2, {3, kNaN}, kNaN},
        {0, {-4}, 4},            {5, {1, 0}, pi / 2},     {17, {2, 10}, 1024},  {9, {-1}, kNaN},
        {12, {-1.5}, -2},        {13, {-1.5}, -1},        {20, {1}, kNaN},      {3, {}, kNaN},
    };
    withContent(8, [&](CorePlayer& player) {
        for (const Case& c : cases) {
            ScriptAtom argv[2];
            int32_t argc = 0;
            for (double argument : c.arguments)
                argv[argc++] = numberOf(player, argument);
            const ScriptAtom result =
                argc == 0   ? callNative(player, &MathNatives::dispatch, c.method, ScriptAtom::undefined(), {}).result
                : argc == 1 ? callNative(player, &MathNatives::dispatch, c.method, ScriptAtom::undefined(), {argv[0]})
                                  .result
                            : callNative(player, &MathNatives::dispatch, c.method, ScriptAtom::undefined(),
                                         {argv[0], argv[1]})
                                  .result;
            EXPECT_TRUE(sameNumber(numberValueOf(result), c.value))
                << "method " << c.method << " gave " << numberValueOf(result);
        }
        EXPECT_EQ(callNative(player, &MathNatives::dispatch, 18, ScriptAtom::undefined(), {stringOf(player, "x")})
                      .result,
                  ScriptAtom::boolean(true));
        EXPECT_EQ(callNative(player, &MathNatives::dispatch, 19, ScriptAtom::undefined(), {numberOf(player, INFINITY)})
                      .result,
                  ScriptAtom::boolean(false));
        for (int i = 0; i < 100; i++) {
            const double random = numberValueOf(callNative(player, &MathNatives::dispatch, 11, ScriptAtom::undefined(), {}).result);
            ASSERT_TRUE(random >= 0 && random < 1) << random;
        }
    });
}

}  // namespace
