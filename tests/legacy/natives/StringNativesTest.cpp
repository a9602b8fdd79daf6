// The legacy String methods through their dispatcher: positions and ranges
// (64-bit), searching, split in both modes, case and character codes by
// version. Cases that ECMAScript 3 shares agree with node.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/ScriptPlayer.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"

namespace {

using namespace legacy_testing;

class StringNativesTest : public LegacyTest {};

ScriptAtom callString(CorePlayer& player, const char* self, intptr_t method, std::initializer_list<ScriptAtom> arguments) {
    return callNative(player, &StringNatives::dispatch, method, stringOf(player, self), arguments).result;
}

// The pieces of an array of strings, each in brackets.
std::string piecesOf(ScriptAtom value) {
    if (!value.isObject())
        return "<not an array>";
    std::string out;
    ScriptObject* array = value.objectValue();
    for (int32_t i = 0; i < array->getArrayLength(); i++) {
        ScriptAtom piece = ScriptAtom::undefined();
        array->getElement(i, &piece);
        out += "[" + textOf(piece) + "]";
    }
    return out;
}

TEST_F(StringNativesTest, RangesAndPositions) {
    struct Case {
        const char* text;
        intptr_t method;
        std::vector<double> arguments;
        const char* result;
    };
    const Case cases[] = {
        {"abcdef", 10, {-2}, "ef"},          {"abcdef", 11, {4, 1}, "bcd"},   {"abcdef", 11, {7, 2}, ""},
        {"abcdef", 13, {-3, 2}, "de"},       {"abcdef", 13, {1, 0x7FFFFFFF}, "bcdef"},
        {"abcdef", 13, {0x7FFFFFFF, 0x7FFFFFFF}, ""},                         {"abcdef", 10, {2, -1}, "cde"},
        {"abcdef", 10, {4, 1}, ""},          {"abcdef", 11, {-3, 2}, "ab"},   {"abc", 5, {1}, "b"},
        {"abc", 5, {3}, ""},                 {"abc", 5, {-1}, ""},            {"abc", 5, {}, "a"},
    };
    withContent(8, [&](CorePlayer& player) {
        for (const Case& c : cases) {
            ScriptAtom argv[2];
            for (size_t i = 0; i < c.arguments.size(); i++)
                argv[i] = numberOf(player, c.arguments[i]);
            const ScriptAtom result = c.arguments.empty()       ? callString(player, c.text, c.method, {})
                                      : c.arguments.size() == 1 ? callString(player, c.text, c.method, {argv[0]})
                                                                : callString(player, c.text, c.method, {argv[0], argv[1]});
            EXPECT_EQ(textOf(result), c.result) << c.text << " method " << c.method << " " << c.arguments[0];
        }
        EXPECT_TRUE(callString(player, "abc", 10, {}).isUndefined());
        EXPECT_TRUE(callString(player, "abc", 8, {}).isUndefined());
    });
}

TEST_F(StringNativesTest, Searching) {
    struct Case {
        intptr_t method;
        const char* search;
        double start;  // NaN: no start
        double found;
    };
    const Case cases[] = {
        {8, "c", -5, 2},   {9, "c", 100, 5},  {8, "", NAN, 0},   {9, "", NAN, 6},  {8, "bc", 2, 4},
        {9, "bc", 3, 1},   {8, "x", NAN, -1}, {9, "abc", NAN, 3}, {8, "abcabcd", NAN, -1}, {9, "a", -1, -1},
    };
    withContent(8, [&](CorePlayer& player) {
        for (const Case& c : cases) {
            const ScriptAtom result =
                std::isnan(c.start)
                    ? callString(player, "abcabc", c.method, {stringOf(player, c.search)})
                    : callString(player, "abcabc", c.method, {stringOf(player, c.search), numberOf(player, c.start)});
            EXPECT_EQ(numberValueOf(result), c.found) << c.method << " " << c.search << " " << c.start;
        }
    });
}

TEST_F(StringNativesTest, CharacterCodesByVersion) {
    struct Case {
        int version;
        const char* text;
        double index;
        double code;
    };
    const Case cases[] = {
        {5, "", 0, 0}, {6, "", 0, NAN}, {8, "abc", 3, NAN}, {8, "abc", -1, NAN}, {8, "abc", 1, 98}, {5, "abc", 3, 0},
    };
    for (const Case& c : cases) {
        withContent(c.version, [&](CorePlayer& player) {
            const double code = numberValueOf(callString(player, c.text, 6, {numberOf(player, c.index)}));
            EXPECT_TRUE(std::isnan(c.code) ? std::isnan(code) : code == c.code)
                << "SWF " << c.version << " \"" << c.text << "\".charCodeAt(" << c.index << ") gave " << code;
        });
    }
    withContent(6, [&](CorePlayer& player) {
        const ScriptAtom smile =
            callNative(player, &StringNatives::dispatch, 14, ScriptAtom::undefined(), {numberOf(player, 0x263A)}).result;
        EXPECT_EQ(smile.stringRecord()->length(), 1);
        EXPECT_EQ(smile.stringRecord()->getUTF16()[0], 0x263A);
        EXPECT_EQ(textOf(callNative(player, &StringNatives::dispatch, 14, ScriptAtom::undefined(),
                                    {numberOf(player, 0x10061), numberOf(player, 98)}).result),
                  "ab")
            << "codes are cut to 16 bits";
    });
    withContent(5, [&](CorePlayer& player) {
        const ScriptAtom pair =
            callNative(player, &StringNatives::dispatch, 14, ScriptAtom::undefined(), {numberOf(player, 0x263A)}).result;
        EXPECT_EQ(textOf(pair), "&:") << "the bytes 0x26 and 0x3A";
    });
}

TEST_F(StringNativesTest, SplitInBothModes) {
    struct Case {
        bool oldMode;
        const char* text;
        const char* separator;  // null: no argument
        double limit;           // NaN: no limit
        const char* pieces;
    };
    const Case cases[] = {
        {false, "a,b,,c", ",", NAN, "[a][b][][c]"}, {false, "abc", "", NAN, "[a][b][c]"},
        {false, "", ",", NAN, "[]"},                {false, "", "", NAN, ""},
        {false, "a,b,c", ",", 2, "[a][b]"},         {false, "a--b", "--", NAN, "[a][b]"},
        {false, "a,b", nullptr, NAN, "[a,b]"},      {false, "abc", "", 0, ""},
        {false, "a--", "--", NAN, "[a][]"},         {true, "a--b", "--", NAN, "[a--b]"},
        {true, "a-b", "-", NAN, "[a][b]"},          {true, "a,b", nullptr, NAN, "[a][b]"},
        {true, "ab", "", NAN, "[ab]"},
    };
    for (const Case& c : cases) {
        withContent(c.oldMode ? 5 : 6, [&](CorePlayer& player) {
            ScriptAtom argv[2] = {c.separator != nullptr ? stringOf(player, c.separator) : ScriptAtom::undefined(),
                                  numberOf(player, c.limit)};
            NativeCallInfo call{};
            call.player = &player;
            call.timeline = c.oldMode ? player.rootPlayer() : nullptr;
            call.argc = c.separator == nullptr ? 0 : std::isnan(c.limit) ? 1 : 2;
            call.argv = argv;
            call.result = ScriptAtom::undefined();
            call.thisAtom = stringOf(player, c.text);
            call.methodIndex = 12;
            StringNatives::dispatch(&call);
            EXPECT_EQ(piecesOf(call.result), c.pieces)
                << (c.oldMode ? "old" : "new") << " \"" << c.text << "\" on " << (c.separator ? c.separator : "-");
        });
    }
}

TEST_F(StringNativesTest, ConstructionCaseAndConcat) {
    withContent(8, [&](CorePlayer& player) {
        ScriptObject* object = newKeptObject(player);
        callNative(player, &StringNatives::dispatch, 0, ScriptAtom::ofObject(object), {stringOf(player, "Hi")}, true);
        EXPECT_EQ(object->kind(), kObjectKindString);
        EXPECT_EQ(numberValueOf(memberValue(object, player, "length")), 2);
        EXPECT_EQ(textOf(callNative(player, &StringNatives::dispatch, 2, ScriptAtom::ofObject(object), {}).result),
                  "Hi");
        EXPECT_TRUE(callNative(player, &StringNatives::dispatch, 2, ScriptAtom::ofObject(newKeptObject(player)), {})
                        .result.isUndefined())
            << "toString of an object of another kind";
        EXPECT_EQ(textOf(callNative(player, &StringNatives::dispatch, 0, ScriptAtom::undefined(),
                                    {numberOf(player, 12)}).result),
                  "12");
        EXPECT_EQ(textOf(callString(player, "aB\xC3\xA9", 3, {})), "AB\xC3\x89");
        EXPECT_EQ(textOf(callString(player, "aB\xC3\x89", 4, {})), "ab\xC3\xA9");
        EXPECT_EQ(textOf(callString(player, "a", 7, {numberOf(player, 1), ScriptAtom::boolean(true)})), "a1true");
    });
}

}  // namespace
