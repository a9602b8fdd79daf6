// The JSON block (tests/vm/blocks/json), loaded over the core library as
// content is: its compiled bodies call JSON.parse and JSON.stringify, and
// the type describer lists its class's members. Where the behaviour is
// ECMAScript's, the expected texts are what a JavaScript engine gives.
#if __has_include("JsonBlockGlue.h")

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "JsonBlockConstants.h"
#include "JsonBlockGlue.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/core/TypeDescriptionBuilder.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/ApiVersions.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

namespace Block = CompiledBlocks::Json;
namespace Globals = Block::Script_Json::Global;

const AotAbcDescriptor* const kJsonDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kJsonBlocks{kJsonDescriptors, 1};

constexpr int32_t kJsonContentVersion = 9;

class JSONBlockTest : public BlockTest {
protected:
    JSONBlockTest() : BlockTest(kJsonBlocks, Block::aotAbcDescriptor, kJsonContentVersion) {}

    static TaggedValue utf8(const Loaded& block, const std::string& text) {
        return stringValue(block.core->newStringUTF8(text.data(), int32_t(text.size())));
    }
    static TaggedValue parse(const Loaded& block, const std::string& text) {
        return callGlobal(block, Globals::Name::parse, {utf8(block, text)});
    }
    // JSON.stringify(value, replacer, space) as UTF-8; "(null)" for null.
    static std::string stringify(const Loaded& block, TaggedValue value, TaggedValue replacer = kNullObjectValue,
                                 TaggedValue space = kNullObjectValue) {
        const TaggedValue result = callGlobal(block, Globals::Name::stringify, {value, replacer, space});
        return isNull(result) ? std::string("(null)") : text(stringOf(result));
    }
    static ScriptInstance* newArray(const Loaded& block, std::vector<TaggedValue> values) {
        ClassClosure* arrayClass = block.toplevel->builtinClass(kBuiltinClassArray);
        ScriptInstance* array = arrayClass->instanceCreator()(arrayClass);
        for (uint32_t i = 0; i < values.size(); i++)
            array->setIndexedProperty(i, values[i]);
        return array;
    }
    static ScriptInstance* newObject(const Loaded& block) {
        return block.toplevel->objectClass()->constructNoArguments();
    }
    static void setField(const Loaded& block, ScriptInstance* object, const char* name, TaggedValue value) {
        block.toplevel->setPublicProperty(object->toValue(), block.core->internCString(name), value);
    }
    static TaggedValue field(const Loaded& block, TaggedValue object, const char* name) {
        return block.toplevel->getPublicProperty(object, block.core->internCString(name));
    }
};

TEST_F(JSONBlockTest, ParsedTextsWriteBackAsAJavaScriptEngineWritesThem) {
    runWithBlock([](const Loaded& block) {
        // node: JSON.stringify(JSON.parse(text))
        const struct {
            const char* text;
            const char* expected;
        } cases[] = {
            {"1", "1"},
            {"-0.5e+2", "-50"},
            {"true", "true"},
            {"null", "null"},
            {"\"a\"", "\"a\""},
            {"[]", "[]"},
            {"{}", "{}"},
            {" [1, \"x\", {\"k\": [null, false]}] ", "[1,\"x\",{\"k\":[null,false]}]"},
            {"{\"b\":[true,null,{\"c\":\"d\"}]}", "{\"b\":[true,null,{\"c\":\"d\"}]}"},
            {"\"\\u0041\\n\\/\\\\\"", "\"A\\n/\\\\\""},
            {"\"h\u00e9llo \u20ac \U0001F600\"", "\"h\u00e9llo \u20ac \U0001F600\""},
            {"[\"caf\u00e9\",\"\\u00ff\"]", "[\"caf\u00e9\",\"\u00ff\"]"},
            {"[\"caf\u00e9\",\"\u0100\\\"\"]", "[\"caf\u00e9\",\"\u0100\\\"\"]"},
            {"{\"1\":\"one\"}", "{\"1\":\"one\"}"},
            {"[1e3, 2.5E-3, -0]", "[1000,0.0025,0]"},
            {"\"\\ud800x\"", "\"\\ud800x\""},
            // Not ECMAScript's: leading zeros are read as decimal digits.
            {"[007]", "[7]"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(stringify(block, parse(block, c.text)), c.expected) << c.text;
    });
}

TEST_F(JSONBlockTest, MalformedTextsRaiseSyntaxError1132) {
    runWithBlock([](const Loaded& block) {
        // Every one of these also throws in a JavaScript engine.
        const char* const texts[] = {"[1,2,]", "[01e]", "{\"a\":1,}", "'a'",  "{1:2}",   "\"\t\"", "\"\\u41\"",
                                     "truex",  "",      "   ",        ".5",   "1.",      "1e",     "[",
                                     "\"abc",  "nul",   "{\"a\" 1}",  "[1 2]", "\"\\x\"", "1 2",    "-"};
        for (const char* text : texts) {
            const Raised error = raised(*block.core, [&] { parse(block, text); });
            EXPECT_EQ(error.name, "SyntaxError") << text;
            EXPECT_EQ(error.id, kErrorJsonInvalidParseInput) << text;
        }
        for (TaggedValue nothing : {kNullObjectValue, kUndefinedValue}) {
            const Raised error =
                raised(*block.core, [&] { callGlobal(block, Globals::Name::parse, {nothing}); });
            EXPECT_EQ(error.id, kErrorJsonInvalidParseInput);
        }
    });
}

TEST_F(JSONBlockTest, ParsedStringsKeepEveryCharacter) {
    runWithBlock([](const Loaded& block) {
        // Escapes after non-ASCII text, and a lone surrogate in the text
        // itself, which no UTF-8 form could carry.
        const char16_t units[] = {u'"', u'\u00e9', u'\\', u'n', u'\u20ac', 0xDC01, u'"'};
        String* source = block.core->newStringUTF16(units, 7);
        const TaggedValue value = callGlobal(block, Globals::Name::parse, {stringValue(source)});
        ASSERT_TRUE(isStringValue(value));
        const char16_t expected[] = {u'\u00e9', u'\n', u'\u20ac', 0xDC01};
        EXPECT_EQ(textOf(stringOf(value)), std::u16string(expected, 4));
        const TaggedValue quoted = parse(block, "{\"1\":2,\"x\":\"\\uD83D\\ude00\"}");
        EXPECT_EQ(scriptObjectOf(quoted)->getIndexedProperty(1), integerValue(2));
        const char16_t pair[] = {0xD83D, 0xDE00};
        EXPECT_EQ(textOf(stringOf(field(block, quoted, "x"))), std::u16string(pair, 2));
    });
}

// Short values met again are one string for all their places: texts that
// fall in the same place of that memory, at the longest length kept and
// beyond, in Latin-1, empty, and repeated, each keep their own text.
TEST_F(JSONBlockTest, RepeatedShortValuesKeepTheirText) {
    runWithBlock([](const Loaded& block) {
        const std::string document =
            "[\"axcxb\",\"aycyb\",\"axcxb\",\"aycyb\",\"tile\",\"merge\",\"tile\",\"\",\"\","
            "\"0123456789abcdef\",\"0123456789abcdeF\",\"0123456789abcdefg\",\"0123456789abcdefG\","
            "\"caf\xc3\xa9\",\"caf\xc3\xa8\",\"caf\xc3\xa9\",[\"axcxb\",[\"aycyb\"]]]";
        EXPECT_EQ(stringify(block, parse(block, document)), document);
    });
}

// Members are gathered before their object is made: names repeated before
// and after the first sixteen members, index names and names of 16-bit text
// all land as they do one by one.
TEST_F(JSONBlockTest, ObjectsOfManyMembersKeepTheLastValueOfEachName) {
    runWithBlock([](const Loaded& block) {
        std::string source = "{\"a\":0";
        for (int i = 1; i < 20; i++)
            source += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
        source += ",\"a\":20,\"m3\":30,\"7\":\"seven\",\"\u00e9\":1,\"\u0100k\":2,\"\u0100k\":3}";
        const TaggedValue parsed = parse(block, source);
        EXPECT_EQ(field(block, parsed, "a"), integerValue(20));
        EXPECT_EQ(field(block, parsed, "m3"), integerValue(30));
        EXPECT_EQ(field(block, parsed, "m19"), integerValue(19));
        EXPECT_EQ(text(stringOf(scriptObjectOf(parsed)->getIndexedProperty(7))), "seven");
        const TaggedValue wide = parse(block, "{\"\u0100k\":2,\"\u0100k\":3,\"x\":[\"\u0100k\"]}");
        EXPECT_EQ(
            stringify(block, wide, newArray(block, {utf8(block, "\u0100k"), utf8(block, "x")})->toValue()),
            "{\"\u0100k\":3,\"x\":[\"\u0100k\"]}");
        uint32_t names = 0;
        ScriptInstance* object = scriptObjectOf(parsed);
        for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i))
            names++;
        EXPECT_EQ(names, 23u);
    });
}

// The parser keeps the names it met by a hash of their bytes: with more
// names than it keeps, names that share a place and names met again are
// each the interned name of their own text.
TEST_F(JSONBlockTest, NamesMetAgainAreTheInternedNamesOfTheirText) {
    runWithBlock([](const Loaded& block) {
        std::vector<std::string> names = {"", "a", "ab", "ba", "abc", "acb", "cab"};
        for (int i = 0; i < 150; i++)
            names.push_back("n" + std::to_string(i * 7 % 150));
        std::string source = "[";
        for (int record = 0; record < 3; record++) {
            source += record == 0 ? "{" : ",{";
            for (size_t i = 0; i < names.size(); i++)
                source += (i == 0 ? "\"" : ",\"") + names[i] + "\":" + std::to_string(record * 1000 + int(i));
            source += "}";
        }
        source += "]";
        ScriptInstance* records = scriptObjectOf(parse(block, source));
        for (uint32_t record = 0; record < 3; record++) {
            ScriptInstance* object = scriptObjectOf(records->getIndexedProperty(record));
            uint32_t seen = 0;
            for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i)) {
                const TaggedValue name = object->nextName(i);
                ASSERT_TRUE(isStringValue(name));
                const std::string named = text(stringOf(name));
                EXPECT_EQ(stringOf(name), block.core->internCString(named.c_str(), int32_t(named.size()))) << named;
                const auto at = std::find(names.begin(), names.end(), named);
                ASSERT_NE(at, names.end()) << named;
                EXPECT_EQ(object->nextValue(i), integerValue(int32_t(record) * 1000 + int32_t(at - names.begin())))
                    << named;
                seen++;
            }
            EXPECT_EQ(seen, names.size());
        }
    });
}

TEST_F(JSONBlockTest, DeepNestingEndsInTheStackOverflowError) {
    runWithBlock([](const Loaded& block) {
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        block.core->setStackBoundary(here - 128 * 1024);
        const Raised parsed = raised(*block.core, [&] { parse(block, std::string(100000, '[')); });
        EXPECT_EQ(parsed.id, kErrorStackOverflow);
        // Nesting built by hand for the writer: deeper than its stack
        // allows, shallow enough for the collector's stress mode.
        ScriptInstance* outer = newArray(block, {});
        ScriptInstance* inner = outer;
        for (int i = 0; i < 5000; i++) {
            ScriptInstance* next = newArray(block, {});
            inner->setIndexedProperty(0, next->toValue());
            inner = next;
        }
        const Raised written = raised(*block.core, [&] { stringify(block, outer->toValue()); });
        EXPECT_EQ(written.id, kErrorStackOverflow);
        block.core->setStackBoundary(0);
        // Both still work afterwards.
        EXPECT_EQ(stringify(block, parse(block, "[[1]]")), "[[1]]");
    });
}

// Arrays nested 1,500 deep, in and out of text, within the half megabyte of
// stack the other natives that recurse over script data are held to (four
// times that under AddressSanitizer, whose frames are larger), with and
// without a gap.
TEST_F(JSONBlockTest, ArraysNestedFifteenHundredDeepFitHalfAMegabyteOfStack) {
    constexpr int kDepth = 1500;
    // GCC says AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
    constexpr uintptr_t kStack = 4 * 512 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr uintptr_t kStack = 4 * 512 * 1024;
#else
    constexpr uintptr_t kStack = 512 * 1024;
#endif
#else
    constexpr uintptr_t kStack = 512 * 1024;
#endif
    runWithBlock([](const Loaded& block) {
        ScriptInstance* outer = newArray(block, {});
        ScriptInstance* inner = outer;
        for (int i = 1; i < kDepth; i++) {
            ScriptInstance* next = newArray(block, {});
            inner->setIndexedProperty(0, next->toValue());
            inner = next;
        }
        const std::string compact = std::string(kDepth, '[') + std::string(kDepth, ']');
        std::string indented;
        for (int i = 0; i < kDepth; i++)
            indented += (i == 0 ? "[" : "\n" + std::string(size_t(i), ' ') + "[");
        for (int i = kDepth - 1; i >= 0; i--)
            indented += (i == kDepth - 1 ? "]" : "\n" + std::string(size_t(i), ' ') + "]");
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        block.core->setStackBoundary(here - kStack);
        EXPECT_EQ(stringify(block, outer->toValue()), compact);
        EXPECT_EQ(stringify(block, outer->toValue(), kNullObjectValue, integerValue(1)), indented);
        EXPECT_EQ(stringify(block, parse(block, compact)), compact);
        block.core->setStackBoundary(0);
    });
}

// Objects enumerate their names in hash order: a property list fixes the
// order of the members written.
TEST_F(JSONBlockTest, GapsIndentAsAJavaScriptEngineIndents) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue value = parse(block, "{\"a\":1,\"b\":[true,{\"c\":[]},{}],\"d\":\"x\"}");
        const TaggedValue order = newArray(block, {utf8(block, "a"), utf8(block, "b"), utf8(block, "c"),
                                                   utf8(block, "d")})->toValue();
        const std::string compact = "{\"a\":1,\"b\":[true,{\"c\":[]},{}],\"d\":\"x\"}";
        const struct {
            TaggedValue space;
            std::string expected;
        } cases[] = {
            {integerValue(2),
             "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    {\n      \"c\": []\n    },\n    {}\n  ],\n  \"d\": \"x\"\n}"},
            {utf8(block, "\t"),
             "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\t{\n\t\t\t\"c\": []\n\t\t},\n\t\t{}\n\t],\n\t\"d\": \"x\"\n}"},
            {integerValue(20),
             "{\n          \"a\": 1,\n          \"b\": [\n                    true,\n                    {\n"
             "                              \"c\": []\n                    },\n                    {}\n"
             "          ],\n          \"d\": \"x\"\n}"},
            {utf8(block, "123456789012345"),
             "{\n1234567890\"a\": 1,\n1234567890\"b\": [\n12345678901234567890true,\n12345678901234567890{\n"
             "123456789012345678901234567890\"c\": []\n12345678901234567890},\n12345678901234567890{}\n"
             "1234567890],\n1234567890\"d\": \"x\"\n}"},
            {integerValue(0), compact},
            {integerValue(-1), compact},
            {block.core->doubleToValue(kNaN), compact},
            {kTrueValue, compact},
            {newObject(block)->toValue(), compact},
        };
        for (const auto& c : cases)
            EXPECT_EQ(stringify(block, value, order, c.space), c.expected) << c.expected;
    });
}

TEST_F(JSONBlockTest, ValuesOfEachKindWriteTheirText) {
    runWithBlock([](const Loaded& block) {
        AvmCore& core = *block.core;
        ScriptInstance* object = newObject(block);
        setField(block, object, "a", integerValue(1));
        setField(block, object, "b", newArray(block, {kTrueValue, kNullObjectValue, kUndefinedValue})->toValue());
        const std::string written = stringify(block, object->toValue());
        EXPECT_TRUE(written == "{\"a\":1,\"b\":[true,null,null]}" || written == "{\"b\":[true,null,null],\"a\":1}")
            << written;
        const char16_t lone[] = {0xD800, u' ', 0xDC00};
        const struct {
            TaggedValue value;
            const char* expected;
        } cases[] = {
            {core.doubleToValue(kNaN), "null"},
            {core.doubleToValue(kInfinity), "null"},
            {core.doubleToValue(-0.0), "0"},
            {core.doubleToValue(0.1), "0.1"},
            {core.doubleToValue(1e21), "1e+21"},
            {core.uintToValue(4294967295u), "4294967295"},
            {utf8(block, "\x1f\"\b\f\n\r\t\\/"), "\"\\u001f\\\"\\b\\f\\n\\r\\t\\\\/\""},
            {stringValue(core.newStringUTF16(lone, 3)), "\"\\ud800 \\udc00\""},
            // The value parameter is an Object: undefined arrives as null.
            {kUndefinedValue, "null"},
            {definition(block, Globals::Name::dropOdd), "(null)"},
            {newArray(block, {definition(block, Globals::Name::dropOdd)})->toValue(), "[null]"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(stringify(block, c.value), c.expected) << c.expected;
    });
}

// Short 8-bit strings are escaped in place; every unit comes out as the
// writer of 16-bit and of long strings writes it.
TEST_F(JSONBlockTest, StringsEscapeAlikeAtEveryWidthAndLength) {
    runWithBlock([](const Loaded& block) {
        AvmCore& core = *block.core;
        std::u16string units;
        for (char16_t unit = 1; unit < 256; unit++)
            units += unit;
        std::u16string longUnits;
        for (int i = 0; i < 8; i++)
            longUnits += units;
        const std::u16string wideUnits = units + u"\u20ac";
        String* narrow = core.newStringUTF16(units.data(), int32_t(units.size()));
        String* longNarrow = core.newStringUTF16(longUnits.data(), int32_t(longUnits.size()));
        String* wide = core.newStringUTF16(wideUnits.data(), int32_t(wideUnits.size()));
        ASSERT_TRUE(narrow->is8Bit());
        ASSERT_TRUE(longNarrow->is8Bit());
        ASSERT_FALSE(wide->is8Bit());

        const std::string inPlace = stringify(block, stringValue(narrow));
        const std::string inner = inPlace.substr(1, inPlace.size() - 2);
        EXPECT_EQ(stringify(block, stringValue(wide)), "\"" + inner + "\xe2\x82\xac\"");
        std::string repeated;
        for (int i = 0; i < 8; i++)
            repeated += inner;
        EXPECT_EQ(stringify(block, stringValue(longNarrow)), "\"" + repeated + "\"");
        EXPECT_EQ(inner.substr(0, 12), "\\u0001\\u0002");
        EXPECT_NE(inner.find("\\b\\t\\n\\u000b\\f\\r"), std::string::npos);
        EXPECT_NE(inner.find("!\\\"#"), std::string::npos);
        EXPECT_NE(inner.find("[\\\\]"), std::string::npos);
    });
}

// Texts far longer than one chunk of the writer's memory come out whole:
// 8-bit throughout, Latin-1 beyond seven bits, widened to 16 bits at the
// start, after many chunks or in a string longer than a chunk, with escapes
// where a chunk ends. The texts are a few hundred strings of a few hundred
// units rather than thousands of short ones: the collector's stress run
// collects before every allocation, and a string each is what it pays for.
TEST_F(JSONBlockTest, LongTextsComeOutWholeWhereverTheyWiden) {
    runWithBlock([](const Loaded& block) {
        const struct {
            const char* name;
            int strings;
            int stringLength;
            int tabEvery;          // a tab after every this many letters (0: none)
            int oddOneAt;          // the string that holds `odd` (-1: none)
            const char* odd;       // UTF-8
            const char* oddWritten;
        } cases[] = {
            {"ascii", 900, 397, 0, -1, "", ""},
            {"latin1", 900, 397, 0, 800, "\xc3\xa9", "\xc3\xa9"},
            {"wide at the start", 900, 397, 0, 0, "\xe2\x82\xac", "\xe2\x82\xac"},
            {"wide after many chunks", 900, 397, 0, 700, "\xe2\x82\xac", "\xe2\x82\xac"},
            {"one string of many chunks", 3, 300000, 0, 1, "\n\xe2\x82\xac", "\\n\xe2\x82\xac"},
            {"escapes everywhere", 2000, 50, 5, 1999, "\t", "\\t"},
        };
        for (const auto& c : cases) {
            // Filled as the strings are made, so that the array keeps them.
            ScriptInstance* list = newArray(block, {});
            std::string expected = "[";
            for (int i = 0; i < c.strings; i++) {
                const char letter = char('a' + i % 26);
                std::string text;
                std::string written;
                for (int k = 0; k < c.stringLength; k++) {
                    if (i == c.oddOneAt && k == c.stringLength / 2)
                        text += c.odd, written += c.oddWritten;
                    text += letter, written += letter;
                    if (c.tabEvery != 0 && k % c.tabEvery == c.tabEvery - 1)
                        text += "\t", written += "\\t";
                }
                list->setIndexedProperty(uint32_t(i), utf8(block, text));
                expected += (i == 0 ? "\"" : ",\"") + written + "\"";
            }
            expected += "]";
            const std::string result = stringify(block, list->toValue());
            EXPECT_EQ(result.size(), expected.size()) << c.name;
            EXPECT_TRUE(result == expected) << c.name;
        }
    });
}

TEST_F(JSONBlockTest, VectorsWriteAsArrays) {
    runWithBlock([](const Loaded& block) {
        AvmCore& core = *block.core;
        // Its toJSON runs script between the reads of two elements.
        ScriptInstance* keyedValue = newObject(block);
        setField(block, keyedValue, "toJSON", definition(block, Globals::Name::keyed));
        const struct {
            uint32_t classId;
            std::vector<TaggedValue> elements;
            const char* expected;
        } cases[] = {
            {kBuiltinClassVectorInt, {integerValue(1), integerValue(-2)}, "[1,-2]"},
            {kBuiltinClassVectorUint, {core.uintToValue(4294967295u)}, "[4294967295]"},
            {kBuiltinClassVectorDouble, {core.doubleToValue(0.5), core.doubleToValue(kNaN)}, "[0.5,null]"},
            {kBuiltinClassVectorObject, {utf8(block, "a"), kNullObjectValue, kUndefinedValue}, "[\"a\",null,null]"},
            {kBuiltinClassVectorObject, {keyedValue->toValue(), integerValue(5)}, "[\"key=0\",5]"},
            {kBuiltinClassVectorInt, {}, "[]"},
        };
        for (const auto& c : cases) {
            ScriptInstance* vector = block.toplevel->builtinClass(c.classId)->constructNoArguments();
            for (uint32_t i = 0; i < c.elements.size(); i++)
                vector->setIndexedProperty(i, c.elements[i]);
            EXPECT_EQ(stringify(block, vector->toValue()), c.expected) << c.expected;
        }
    });
}

TEST_F(JSONBlockTest, CyclesRaiseTypeError1129AndSharingDoesNot) {
    runWithBlock([](const Loaded& block) {
        ScriptInstance* shared = newArray(block, {integerValue(1)});
        ScriptInstance* twice = newArray(block, {shared->toValue(), shared->toValue()});
        EXPECT_EQ(stringify(block, twice->toValue()), "[[1],[1]]");
        ScriptInstance* self = newObject(block);
        setField(block, self, "me", self->toValue());
        const Raised error = raised(*block.core, [&] { stringify(block, self->toValue()); });
        EXPECT_EQ(error.name, "TypeError");
        EXPECT_EQ(error.id, kErrorJsonCyclicStructure);
        // The failed call left nothing behind: the shared array writes again.
        EXPECT_EQ(stringify(block, shared->toValue()), "[1]");

        // Paths deeper than the first few levels are checked too: a cycle
        // back to the outermost level, one among the deep levels, and an
        // object shared by two deep members, which is no cycle.
        constexpr int kDepth = 40;
        ScriptInstance* chain[kDepth];
        for (int i = 0; i < kDepth; i++) {
            chain[i] = newArray(block, {});
            if (i > 0)
                chain[i - 1]->setIndexedProperty(0, chain[i]->toValue());
        }
        for (const int target : {0, 35}) {
            chain[kDepth - 1]->setIndexedProperty(0, chain[target]->toValue());
            EXPECT_EQ(raised(*block.core, [&] { stringify(block, chain[0]->toValue()); }).id,
                      kErrorJsonCyclicStructure)
                << "a cycle back to level " << target;
        }
        chain[kDepth - 1]->setIndexedProperty(0, shared->toValue());
        chain[kDepth - 1]->setIndexedProperty(1, shared->toValue());
        EXPECT_EQ(stringify(block, chain[0]->toValue()),
                  std::string(kDepth - 1, '[') + "[[1],[1]]" + std::string(kDepth - 1, ']'));
    });
}

TEST_F(JSONBlockTest, ReplacersAndToJSONMethodsReplaceValues) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue ab = parse(block, "[1,{\"b\":[2,3]}]");
        EXPECT_EQ(stringify(block, ab, definition(block, Globals::Name::doubled)), "[2,{\"b\":[4,6]}]");
        // The property list keeps the first of each name, in array order.
        const TaggedValue abc = parse(block, "{\"a\":1,\"b\":2,\"1\":3,\"c\":4,\"toString\":5}");
        ScriptInstance* names = newArray(block, {utf8(block, "b"), integerValue(1), utf8(block, "b"), kTrueValue,
                                                 kNullObjectValue, utf8(block, "a"), utf8(block, "toString")});
        EXPECT_EQ(stringify(block, abc, names->toValue()), "{\"b\":2,\"1\":3,\"a\":1,\"toString\":5}");
        const Raised refused = raised(*block.core, [&] { stringify(block, ab, integerValue(5)); });
        EXPECT_EQ(refused.id, kErrorJsonInvalidReplacer);

        ScriptInstance* keyedValue = newObject(block);
        setField(block, keyedValue, "toJSON", definition(block, Globals::Name::keyed));
        ScriptInstance* holder = newArray(block, {keyedValue->toValue()});
        EXPECT_EQ(stringify(block, holder->toValue()), "[\"key=0\"]");
        ScriptInstance* failing = newObject(block);
        setField(block, failing, "toJSON", definition(block, Globals::Name::failing));
        ScriptInstance* outer = newArray(block, {integerValue(1), failing->toValue()});
        const Raised thrown = raised(*block.core, [&] { stringify(block, outer->toValue()); });
        EXPECT_EQ(thrown.name, "(not an object)");
        EXPECT_EQ(thrown.message, "boom");

        // A toJSON that script gives a prototype while the writing runs
        // serves every value written after that.
        ScriptInstance* numbers = newArray(block, {integerValue(1), integerValue(2), integerValue(3)});
        EXPECT_EQ(stringify(block, numbers->toValue(), definition(block, Globals::Name::arming)),
                  "[1,2,\"key=2\"]");
    });
}

// The key prefixes written are kept by their name: many names in turn,
// names that need escapes, and names at the longest length kept and beyond
// each write their own text every time.
TEST_F(JSONBlockTest, NamesWrittenAgainWriteTheirOwnText) {
    runWithBlock([](const Loaded& block) {
        // The property list writes the members in the order of the text.
        ScriptInstance* order = newArray(block, {});
        std::string record = "{";
        for (int i = 0; i < 100; i++) {
            order->setIndexedProperty(uint32_t(i), utf8(block, "name" + std::to_string(i)));
            record += "\"name" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        }
        for (const std::string& name : {std::string("q\"\\\x1f"), std::string("caf\xc3\xa9"), std::string(40, 'x'),
                                        std::string(41, 'y')})
            order->setIndexedProperty(order->getLengthValue(), utf8(block, name));
        record += "\"q\\\"\\\\\\u001f\":1,\"caf\xc3\xa9\":2,\"" + std::string(40, 'x') + "\":3,\"" +
                  std::string(41, 'y') + "\":4}";
        const std::string document = "[" + record + "," + record + "]";
        EXPECT_EQ(stringify(block, parse(block, document), order->toValue()), document);
    });
}

// What is known of the prototype chains without toJSON holds only until
// script runs: a toJSON that gives Array's prototype one serves the arrays
// written after it, and an array's own toJSON serves that array.
TEST_F(JSONBlockTest, AToJSONGivenToArraysWhileWritingServesTheArraysAfterIt) {
    runWithBlock([](const Loaded& block) {
        ScriptInstance* own = newArray(block, {integerValue(7)});
        setField(block, own, "toJSON", definition(block, Globals::Name::keyed));
        ScriptInstance* arming = newObject(block);
        setField(block, arming, "toJSON", definition(block, Globals::Name::armArrays));
        ScriptInstance* lists = newArray(block, {newArray(block, {integerValue(1)})->toValue(), own->toValue(),
                                                 newArray(block, {utf8(block, "a")})->toValue(), arming->toValue(),
                                                 newArray(block, {integerValue(3)})->toValue(),
                                                 newArray(block, {})->toValue(), integerValue(4)});
        EXPECT_EQ(stringify(block, lists->toValue()), "[[1],\"key=1\",[\"a\"],\"armed\",\"key=4\",\"key=5\",4]");
    });
}

// The reader takes short decimals by their digits and leaves the others
// (exponents, more than fifteen digits) to the general conversion; the
// writer takes short decimals by its own printer. Both give what the
// general conversions give, down to the sign of zero and the kind of value.
TEST_F(JSONBlockTest, NumbersReadAndWriteAsTheGeneralConversionsDo) {
    runWithBlock([](const Loaded& block) {
        std::vector<std::string> texts = {
            "0", "-0", "007", "-0.0", "0.1", "2.5", "-12.25", "4.35", "0.000001", "0.0000001",
            "123456789012345", "1234567890123456", "9007199254740993", "0.000000000000001",
            "0.1234567890123456", "268435455", "268435456", "-268435456", "4294967295", "1e5", "2.5E-3",
            "-1e-7", "1.7976931348623157e308", "1e400", "0.30000000000000004"};
        std::mt19937_64 random(138);
        for (int i = 0; i < 400; i++) {
            std::string digits = std::to_string(random() % 10000000000000000u);
            digits.resize(1 + random() % digits.size());
            const size_t point = random() % (digits.size() + 1);
            if (point < digits.size() && point > 0)
                digits.insert(point, ".");
            texts.push_back((i % 3 == 0 ? "-" : "") + digits);
        }
        std::string document = "[";
        for (size_t i = 0; i < texts.size(); i++)
            document += (i == 0 ? "" : ",") + texts[i];
        const TaggedValue parsed = parse(block, document + "]");
        ScriptInstance* list = scriptObjectOf(parsed);
        std::string written = "[";
        for (size_t i = 0; i < texts.size(); i++) {
            const double general = convertStringToNumber(TextView::fromCString(texts[i].c_str()));
            const TaggedValue element = list->getIndexedProperty(uint32_t(i));
            EXPECT_EQ(isIntegerValue(element), isIntegerValue(block.core->doubleToValue(general))) << texts[i];
            EXPECT_EQ(std::bit_cast<uint64_t>(block.core->valueToNumber(element)), std::bit_cast<uint64_t>(general))
                << texts[i];
            char text[kDoubleTextCapacity];
            written += i == 0 ? "" : ",";
            written += std::isfinite(general)
                           ? std::string(text, formatDouble(general, kNumberFormatNormal, 15,
                                                            block.core->currentCompatibilityFlags(), text))
                           : std::string("null");
        }
        EXPECT_EQ(stringify(block, parsed), written + "]");
    });
}

TEST_F(JSONBlockTest, RevivedValuesLeaveTheirContainers) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue revived =
            callGlobal(block, Globals::Name::parseRevived,
                       {utf8(block, "{\"a\":1,\"c\":[1,2,3]}"), definition(block, Globals::Name::dropOdd)});
        EXPECT_EQ(stringify(block, revived), "{\"c\":[null,2,null]}");
        EXPECT_FALSE(scriptObjectOf(field(block, revived, "c"))->hasIndexedProperty(0));
        // The root itself can be revived away: the result is then null.
        EXPECT_EQ(callGlobal(block, Globals::Name::parseRevived,
                             {utf8(block, "7"), definition(block, Globals::Name::dropOdd)}),
                  kNullObjectValue);
    });
}

// The walk deletes the members the reviver drops as it goes; no deletion
// may hide a member still to come from the reviver.
TEST_F(JSONBlockTest, ARevivalThatDeletesStillShowsTheReviverEveryValue) {
    runWithBlock([](const Loaded& block) {
        const struct {
            uint32_t reviver;
            const char* text;
            const char* expected;
        } cases[] = {
            {Globals::Name::dropA, "{\"a\":1,\"b\":{\"a\":2}}", "{\"b\":{}}"},
            {Globals::Name::dropA, "{\"a\":{\"a\":1,\"b\":2},\"b\":{\"a\":3,\"c\":{\"a\":4}}}",
             "{\"b\":{\"c\":{}}}"},
            {Globals::Name::dropOdd, "{\"a\":1,\"b\":3,\"c\":5,\"d\":7,\"e\":9}", "{}"},
            {Globals::Name::dropOdd, "{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"e\":5,\"f\":6,\"g\":7,\"h\":8}",
             nullptr},
        };
        for (const auto& c : cases) {
            const TaggedValue revived = callGlobal(block, Globals::Name::parseRevived,
                                                   {utf8(block, c.text), definition(block, c.reviver)});
            if (c.expected != nullptr) {
                EXPECT_EQ(stringify(block, revived), c.expected) << c.text;
                continue;
            }
            // Only the even members are left, in the table's order.
            for (const char* name : {"a", "c", "e", "g"})
                EXPECT_EQ(field(block, revived, name), kUndefinedValue) << name;
            for (const char* name : {"b", "d", "f", "h"})
                EXPECT_TRUE(isIntegerValue(field(block, revived, name))) << name;
        }
    });
}

// Names are placed in an object's table by their text, not their address:
// the same program writes the same order whatever else it allocated first.
TEST_F(JSONBlockTest, ObjectsWriteTheirMembersInTheSameOrderWhateverTheHeapHolds) {
    const char* const text = "{\"north\":1,\"east\":2,\"south\":3,\"west\":4,\"centre\":5}";
    std::string written[3];
    for (int run = 0; run < 3; run++) {
        runWithBlock([&](const Loaded& block) {
            for (int i = 0; i < 37 * run; i++)
                block.core->internCString(("spacer" + std::to_string(i)).c_str());
            written[run] = stringify(block, parse(block, text));
        });
    }
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(written[2], written[0]);
    EXPECT_EQ(written[0].size(), std::string(text).size());
}

// A plain object's members are read straight from its table: they come
// out in the order and with the values a for-in walk gives, whatever names
// the table holds (integer names, removed and hidden ones, more than fit
// on the machine stack).
TEST_F(JSONBlockTest, PlainObjectsWriteTheirMembersInForInOrder) {
    runWithBlock([](const Loaded& block) {
        AvmCore& core = *block.core;
        const struct {
            int32_t names;
            bool integers;
            bool removeAndHide;
        } cases[] = {{5, false, false}, {6, true, false}, {12, true, true}, {40, false, true}, {70, true, true}};
        for (const auto& c : cases) {
            ScriptInstance* object = newObject(block);
            for (int32_t i = 0; i < c.names; i++) {
                const std::string name = c.integers && i % 3 == 0 ? std::to_string(i * 7) : "k" + std::to_string(i);
                object->setNamedProperty(normalizePropertyName(&core, utf8(block, name)), integerValue(i));
            }
            if (c.removeAndHide) {
                for (int32_t i = 1; i < c.names; i += 4)
                    object->deleteNamedProperty(normalizePropertyName(&core, utf8(block, "k" + std::to_string(i))));
                for (int32_t i = 2; i < c.names; i += 5)
                    object->setNamedPropertyEnumerable(
                        normalizePropertyName(&core, utf8(block, "k" + std::to_string(i))), false);
            }
            std::string expected = "{";
            for (uint32_t at = object->nextNameIndex(0); at != 0; at = object->nextNameIndex(at)) {
                if (expected.size() > 1)
                    expected += ",";
                expected += "\"" + text(core.valueToString(object->nextName(at))) + "\":" +
                            text(core.valueToString(object->nextValue(at)));
            }
            expected += "}";
            EXPECT_EQ(stringify(block, object->toValue()), expected) << c.names;
        }
    });
}

TEST_F(JSONBlockTest, ClassInstancesWriteTheirReadablePublicMembers) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue tile = callGlobal(block, Globals::Name::newTile, {integerValue(3)});
        EXPECT_EQ(stringify(block, tile), "{\"value\":3,\"merged\":false,\"kind\":\"tile\",\"name\":\"tile 3\"}");
        EXPECT_EQ(stringify(block, tile, kNullObjectValue, integerValue(1)),
                  "{\n \"value\": 3,\n \"merged\": false,\n \"kind\": \"tile\",\n \"name\": \"tile 3\"\n}");
    });
}

// The names of the member records of a describer list, in order.
std::vector<std::string> memberNames(AvmCore& core, Toplevel* toplevel, TaggedValue list) {
    std::vector<std::string> names;
    if (isNull(list))
        return names;
    ScriptInstance* array = scriptObjectOf(list);
    for (uint32_t i = 0; i < array->getLengthValue(); i++)
        names.push_back(text(core.valueToString(
            toplevel->getPublicProperty(array->getIndexedProperty(i), core.internCString("name")))));
    return names;
}

TEST_F(JSONBlockTest, TheDescriberListsMembersInDeclarationOrder) {
    runWithBlock([](const Loaded& block) {
        AvmCore& core = *block.core;
        Toplevel* toplevel = block.toplevel;
        // Called from outside any script: the block's names are visible
        // at the newest API version.
        block.core->apiVersion = kApiVersionNewest;
        const TaggedValue tile = callGlobal(block, Globals::Name::newTile, {integerValue(3)});
        using D = TypeDescriptionBuilder;
        const uint32_t everything = D::kIncludeBases | D::kIncludeInterfaces | D::kIncludeVariables |
                                    D::kIncludeAccessors | D::kIncludeMethods | D::kIncludeMetadata |
                                    D::kIncludeTraits | D::kHideObject | D::kIncludeConstructor;
        const TaggedValue description = toplevel->describeTypeJSON(tile, everything);
        EXPECT_EQ(text(stringOf(field(block, description, "name"))), "json::Tile");
        EXPECT_EQ(field(block, description, "isDynamic"), kFalseValue);
        EXPECT_EQ(field(block, description, "isStatic"), kFalseValue);
        const TaggedValue traits = field(block, description, "traits");
        EXPECT_EQ(memberNames(core, toplevel, field(block, traits, "variables")),
                  (std::vector<std::string>{"value", "merged", "cache", "kind"}));
        // The getter implementing INamed is listed once, under its public name.
        EXPECT_EQ(memberNames(core, toplevel, field(block, traits, "accessors")),
                  (std::vector<std::string>{"name", "target"}));
        EXPECT_EQ(memberNames(core, toplevel, field(block, traits, "methods")), std::vector<std::string>{"double"});
        const TaggedValue bases = field(block, traits, "bases");
        EXPECT_EQ(text(core.valueToString(bases)), "Object");
        EXPECT_EQ(text(core.valueToString(field(block, traits, "interfaces"))), "json::INamed");
        EXPECT_EQ(text(core.valueToString(field(block, traits, "constructor"))), "[object Object]");

        const TaggedValue variables = field(block, traits, "variables");
        const TaggedValue cache = scriptObjectOf(variables)->getIndexedProperty(2);
        const TaggedValue kind = scriptObjectOf(variables)->getIndexedProperty(3);
        EXPECT_EQ(text(stringOf(field(block, kind, "access"))), "readonly");
        EXPECT_EQ(text(stringOf(field(block, kind, "type"))), "String");
        EXPECT_EQ(memberNames(core, toplevel, field(block, cache, "metadata")),
                  std::vector<std::string>{"Transient"});
        const TaggedValue target = scriptObjectOf(field(block, traits, "accessors"))->getIndexedProperty(1);
        EXPECT_EQ(text(stringOf(field(block, target, "access"))), "writeonly");
        EXPECT_EQ(text(stringOf(field(block, target, "type"))), "String");
        EXPECT_EQ(text(stringOf(field(block, target, "declaredBy"))), "json::Tile");

        // An interface's own members are listed even with Object hidden.
        const TaggedValue named = definition(block, Globals::Name::INamed);
        const TaggedValue ofInterface = field(
            block, toplevel->describeTypeJSON(named, everything | D::kUseInstanceTraits), "traits");
        EXPECT_EQ(memberNames(core, toplevel, field(block, ofInterface, "accessors")),
                  std::vector<std::string>{"name"});

        // Without hiding Object, its builtin-namespace methods come first.
        const TaggedValue all = field(block, toplevel->describeTypeJSON(tile, D::kIncludeTraits | D::kIncludeMethods),
                                      "traits");
        const std::vector<std::string> methods = memberNames(core, toplevel, field(block, all, "methods"));
        ASSERT_FALSE(methods.empty());
        EXPECT_EQ(methods.back(), "double");
        EXPECT_GT(methods.size(), 1u);
    });
}

TEST_F(JSONBlockTest, TheDescriberNamesEveryKindOfValue) {
    runWithBlock([](const Loaded& block) {
        AvmCore& core = *block.core;
        Toplevel* toplevel = block.toplevel;
        block.core->apiVersion = kApiVersionNewest;
        using D = TypeDescriptionBuilder;
        EXPECT_EQ(text(toplevel->getQualifiedClassName(integerValue(5))), "int");
        EXPECT_EQ(text(toplevel->getQualifiedClassName(core.doubleToValue(0.5))), "Number");
        EXPECT_EQ(text(toplevel->getQualifiedClassName(kUndefinedValue)), "void");
        const TaggedValue tile = callGlobal(block, Globals::Name::newTile, {integerValue(3)});
        EXPECT_EQ(text(toplevel->getQualifiedSuperclassName(tile)), "Object");
        EXPECT_EQ(toplevel->getQualifiedSuperclassName(newObject(block)->toValue()), nullptr);

        EXPECT_EQ(text(stringOf(field(block, toplevel->describeTypeJSON(integerValue(5), 0), "name"))), "int");
        EXPECT_EQ(toplevel->describeTypeJSON(integerValue(5), D::kUseInstanceTraits), kNullObjectValue);
        // Only the traits record: all seven parts null.
        const TaggedValue bare = field(block, toplevel->describeTypeJSON(tile, D::kIncludeTraits), "traits");
        for (const char* part : {"bases", "interfaces", "metadata", "accessors", "methods", "variables", "constructor"})
            EXPECT_EQ(field(block, bare, part), kNullObjectValue) << part;
        // A class object describes its static side, or with the instance
        // flag its instances.
        const TaggedValue tileClass = definition(block, Globals::Name::Tile);
        EXPECT_EQ(field(block, toplevel->describeTypeJSON(tileClass, 0), "isStatic"), kTrueValue);
        EXPECT_EQ(field(block, toplevel->describeTypeJSON(tileClass, D::kUseInstanceTraits), "isStatic"), kFalseValue);
    });
}

}  // namespace
}  // namespace Nerith::testing

#endif
