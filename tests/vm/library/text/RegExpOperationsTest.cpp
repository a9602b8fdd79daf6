// The matching operations of RegExpObject called as the String natives call
// them: limits and groups in split, holes in match arrays, matches that PCRE
// reports oddly (\K inside a lookaround, \C inside a character), and the
// work a global exec loop does as its subject grows. Where ECMAScript has
// the same pattern, the expected values were checked with a JavaScript
// engine.
#include <string>
#include <utility>
#include <vector>

#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/text/RegExpClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith::testing {
namespace {

class RegExpOperationsTest : public CoreLibraryTest {};

RegExpClass* regExpClassIn(Toplevel* toplevel) {
    return static_cast<RegExpClass*>(toplevel->builtinClass(kBuiltinClassRegExp));
}

RegExpObject* expression(AvmCore& core, Toplevel* toplevel, const char* source, const char* flags = "") {
    return regExpClassIn(toplevel)->newRegExp(core.newStringUTF8(source), core.newStringUTF8(flags));
}

// Each element as text: "(undefined)" for undefined, "(hole)" where the
// array has no element.
std::vector<std::string> elementsOf(AvmCore& core, TaggedValue value) {
    std::vector<std::string> out;
    if (!isObjectValue(value) || isNull(value))
        return out;
    auto* array = static_cast<ArrayObject*>(scriptObjectOf(value));
    for (uint32_t i = 0; i < array->getLength(); ++i) {
        const TaggedValue element = array->getIndexedProperty(i);
        out.push_back(!array->hasIndexedProperty(i) ? "(hole)"
                      : element == kUndefinedValue  ? "(undefined)"
                                                    : text(core.valueToString(element)));
    }
    return out;
}

using Pieces = std::vector<std::string>;

TEST_F(RegExpOperationsTest, SplitStopsAtItsLimitCountingTheGroups) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const struct {
            const char* subject;
            const char* pattern;
            uint32_t limit;
            Pieces pieces;
        } cases[] = {
            {"a,b,c,d,e", "(,)", 2, {"a", ","}},
            {"a,b,,c", "(,)", 2, {"a", ","}},
            {"a,b,c", "(,)", 3, {"a", ",", "b"}},
            {"a,b", "(,)(x)?", 3, {"a", ",", "(undefined)"}},
            {"a,b", "(,)(x)?", 4, {"a", ",", "(undefined)", "b"}},
            {"a1b2c", "(\\d)", 10, {"a", "1", "b", "2", "c"}},
            {"abc", "", 2, {"a", "b"}},
        };
        for (const auto& c : cases) {
            ArrayObject* pieces =
                expression(core, toplevel, c.pattern)->split(core.newStringUTF8(c.subject), c.limit);
            EXPECT_EQ(elementsOf(core, pieces->toValue()), c.pieces)
                << c.subject << " " << c.pattern << " " << c.limit;
        }
    });
}

TEST_F(RegExpOperationsTest, AGroupThatTookNoPartIsUndefinedNotAHole) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        RegExpObject* either = expression(core, toplevel, "(a)|(b)", "g");
        String* subject = core.newStringUTF8("ab");
        EXPECT_EQ(elementsOf(core, either->exec(subject)), (Pieces{"a", "a", "(undefined)"}));
        EXPECT_EQ(elementsOf(core, either->exec(subject)), (Pieces{"b", "(undefined)", "b"}));
        EXPECT_EQ(elementsOf(core, expression(core, toplevel, "(x)?y")->match(core.newStringUTF8("y"))),
                  (Pieces{"y", "(undefined)"}));
        // More groups than a match keeps on the machine stack.
        RegExpObject* many = expression(core, toplevel, "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(x)?(l)");
        EXPECT_EQ(elementsOf(core, many->exec(core.newStringUTF8("-abcdefghijkl"))),
                  (Pieces{"abcdefghijkl", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "(undefined)", "l"}));
    });
}

// \K inside a lookahead puts the reported start after the end; inside a
// lookbehind, before where the search began. Either is taken as a match
// within the search, and every loop moves on.
TEST_F(RegExpOperationsTest, MatchesReportedOutOfOrderEndAndStayInTheSearch) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        String* ab = core.newStringUTF8("ab");
        RegExpObject* ahead = expression(core, toplevel, "(?=ab\\K)", "g");
        EXPECT_EQ(text(ahead->replace(ab, core.newStringUTF8("x"))), "xab");
        EXPECT_EQ(elementsOf(core, ahead->split(ab, 0xFFFFFFFF)->toValue()), (Pieces{"ab"}));
        EXPECT_EQ(elementsOf(core, ahead->match(ab)), Pieces{});

        ahead->set_lastIndex(0);
        const TaggedValue found = ahead->exec(ab);
        EXPECT_EQ(elementsOf(core, found), (Pieces{""}));
        EXPECT_EQ(toplevel->getPublicProperty(found, core.internCString("index")), integerValue(0));
        EXPECT_EQ(ahead->get_lastIndex(), 0) << "an empty match at the start";

        RegExpObject* behind = expression(core, toplevel, "(?<=\\Ka)", "g");
        EXPECT_EQ(text(behind->replace(core.newStringUTF8("aaa"), core.newStringUTF8("x"))), "xxaxax");
        EXPECT_EQ(elementsOf(core, behind->match(core.newStringUTF8("aaa"))), (Pieces{"a"}));
    });
}

// \C matches one byte of the UTF-8 form; a match never starts or resumes
// inside a character, so it stands for the whole character.
TEST_F(RegExpOperationsTest, OneByteMatchesNeverSplitACharacter) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        String* mixed = core.newStringUTF8("é€😀a");
        RegExpObject* oneByte = expression(core, toplevel, "\\C", "g");
        EXPECT_EQ(text(oneByte->replace(mixed, core.newStringUTF8("<$&>"))), "<é><€><😀><a>");
        EXPECT_EQ(elementsOf(core, oneByte->match(mixed)), (Pieces{"é", "€", "😀", "a"}));
        EXPECT_EQ(elementsOf(core, expression(core, toplevel, "\\C")->split(mixed, 10)->toValue()),
                  (Pieces{"", "", "", "", ""}));
        std::vector<int32_t> indexes;
        oneByte->set_lastIndex(0);
        while (!isNull(oneByte->exec(mixed)))
            indexes.push_back(oneByte->get_lastIndex());
        EXPECT_EQ(indexes, (std::vector<int32_t>{1, 2, 4, 5}));
        EXPECT_EQ(text(expression(core, toplevel, "a\\C\\Cb", "g")
                           ->replace(core.newStringUTF8("aéb"), core.newStringUTF8("-"))),
                  "-");
    });
}

// A replace builds its result in bytes while all it takes is 8-bit and
// widens at the first wider text, keeping the Latin-1 units above 127 it
// already holds; units from either kind of subject and replacement arrive
// whole.
TEST_F(RegExpOperationsTest, ReplaceKeepsEveryUnitWhateverTheWidths) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const struct {
            const char* subject;
            const char* pattern;
            const char* replacement;
            const char* result;
            bool eightBit;
        } cases[] = {
            {"café ü", "[éü]", "<$&ÿ>", "caf<éÿ> <üÿ>", true},
            {"café ü x", "[ü]", "€", "café € x", false},
            {"ñ1ñ2", "(\\d)", "[$1€$1]", "ñ[1€1]ñ[2€2]", false},
            {"€é x é", "é", "ø", "€ø x ø", false},
            {"a😀b", "[ab]", "$&é", "aé😀bé", false},
            {"ab", "x", "é", "ab", true},
        };
        for (const auto& c : cases) {
            String* result =
                expression(core, toplevel, c.pattern, "g")->replace(core.newStringUTF8(c.subject),
                                                                   core.newStringUTF8(c.replacement));
            EXPECT_EQ(text(result), c.result) << c.subject << " " << c.pattern;
            EXPECT_EQ(result->is8Bit(), c.eightBit) << c.subject << " " << c.pattern;
        }
    });
}

// A lastIndex inside a surrogate pair starts the search after the pair,
// never at its start, before lastIndex.
TEST_F(RegExpOperationsTest, ExecNeverMatchesBeforeLastIndex) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        String* pairThenX = core.newStringUTF8("😀x");
        RegExpObject* any = expression(core, toplevel, ".", "g");
        any->set_lastIndex(1);
        const TaggedValue found = any->exec(pairThenX);
        EXPECT_EQ(elementsOf(core, found), (Pieces{"x"}));
        EXPECT_EQ(toplevel->getPublicProperty(found, core.internCString("index")), integerValue(2));

        // Stepping past empty matches, as script loops do, ends.
        RegExpObject* none = expression(core, toplevel, "x*", "g");
        std::vector<int32_t> indexes;
        for (TaggedValue m = none->exec(pairThenX); !isNull(m) && indexes.size() < 10;
             m = none->exec(pairThenX)) {
            indexes.push_back(core.valueToInt32(toplevel->getPublicProperty(m, core.internCString("index"))));
            if (none->get_lastIndex() == indexes.back())
                none->set_lastIndex(none->get_lastIndex() + 1);
        }
        EXPECT_EQ(indexes, (std::vector<int32_t>{0, 2, 3}));
    });
}

// Counted in work, never in time: the calls into the matcher and the bytes
// converted to UTF-8 grow with the subject, not with its square.
TEST_F(RegExpOperationsTest, AGlobalExecLoopConvertsItsSubjectOnce) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        RegExpClass::Work& work = regExpClassIn(toplevel)->work();
        auto execLoop = [&](int32_t words) {
            std::string text;
            for (int32_t i = 0; i < words; ++i)
                text += i % 3 == 0 ? "été " : "word ";
            String* subject = core.newStringUTF8(text.c_str());
            RegExpObject* word = expression(core, toplevel, "\\S+", "g");
            const RegExpClass::Work before = work;
            int32_t found = 0;
            while (!isNull(word->exec(subject)))
                ++found;
            EXPECT_EQ(found, words);
            EXPECT_EQ(work.bytesConverted - before.bytesConverted, text.size()) << "converted once";
            return work.matcherCalls - before.matcherCalls;
        };
        // One call a word, and the one that finds no more.
        EXPECT_EQ(execLoop(2000), 2001u);
        EXPECT_EQ(execLoop(4000), 4001u);
    });
}

// exec makes its array with "index" and "input" put into its table in one
// pass; the table must hold what two stores of those names into a new
// array make, slot for slot (the slots decide the order of enumeration).
TEST_F(RegExpOperationsTest, ExecStoresIndexAndInputAsTwoStoresWould) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const struct {
            const char* pattern;
            const char* subject;
        } cases[] = {{"b", "abc"}, {"(x)?(c)", "abc"}, {"\\w+", "one two"}, {"é", "café"}};
        for (const auto& c : cases) {
            String* subject = core.newStringUTF8(c.subject);
            const TaggedValue result = expression(core, toplevel, c.pattern)->exec(subject);
            ASSERT_TRUE(isObjectValue(result) && !isNull(result)) << c.pattern;
            auto* matched = static_cast<ArrayObject*>(scriptObjectOf(result));
            ArrayObject* stored = ArrayClass::ofToplevel(toplevel)->newArray();
            stored->setIndexedProperty(0, matched->getIndexedProperty(0));
            stored->setNamedProperty(stringValue(core.constant(kStrIndex)),
                                     matched->getNamedProperty(stringValue(core.constant(kStrIndex))));
            stored->setNamedProperty(stringValue(core.constant(kStrInput)), stringValue(subject));
            const ValueHashtable* made = matched->dynamicTable();
            const ValueHashtable* expected = stored->dynamicTable();
            ASSERT_EQ(made->slotCapacity(), expected->slotCapacity()) << c.pattern;
            EXPECT_EQ(made->count(), expected->count()) << c.pattern;
            for (uint32_t slot = 0; slot < made->slotCapacity(); ++slot)
                EXPECT_EQ(made->slots()[slot], expected->slots()[slot]) << c.pattern << " slot " << slot;
        }
    });
}

// A global exec loop meets every match where the matcher finds it, for
// patterns whose first character the matcher looks for ahead of a match
// (digits, classes beyond ASCII, negated classes over multi-byte text) and
// for one where looking ahead would change the answer: \G inside a
// lookbehind holds only at the search's own start.
TEST_F(RegExpOperationsTest, GlobalExecLoopsFindWhatTheMatcherFinds) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        const struct {
            const char* pattern;
            const char* flags;
            const char* subject;
            std::vector<std::string> found;  // "index:text"
        } cases[] = {
            {"\\d+", "g", "ab12cd345", {"2:12", "6:345"}},
            {"\\d+", "g", "é😀12ü3", {"3:12", "6:3"}},
            {"[©®]", "g", "é©x®", {"1:©", "3:®"}},
            {"\\D+", "g", "12é3ab", {"2:é", "4:ab"}},
            {"[^a]", "g", "aaéa", {"2:é"}},
            {"(?<=\\d)[a-z]", "g", "a1b22c", {"2:b", "5:c"}},
            {"(?<=\\G)[ab]", "g", "xa", {}},
            {"^\\d", "gm", "a\n1b\n2", {"2:1", "5:2"}},
            {"b|\\d", "gi", "aB1", {"1:B", "2:1"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " /" + c.flags + " on " + c.subject);
            String* subject = core.newStringUTF8(c.subject);
            RegExpObject* re = expression(core, toplevel, c.pattern, c.flags);
            std::vector<std::string> found;
            for (TaggedValue m = re->exec(subject); !isNull(m) && found.size() < 10; m = re->exec(subject)) {
                const int32_t index =
                    core.valueToInt32(toplevel->getPublicProperty(m, core.constant(kStrIndex)));
                found.push_back(std::to_string(index) + ":" + elementsOf(core, m).at(0));
            }
            EXPECT_EQ(found, c.found);
        }
    });
}

// What a for-in loop over an object sees, in its order: "name=value", the
// subject itself as "(input)".
std::vector<std::string> forInOf(AvmCore& core, TaggedValue value, String* subject) {
    std::vector<std::string> seen;
    ScriptInstance* object = scriptObjectOf(value);
    for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i)) {
        const TaggedValue element = object->nextValue(i);
        const std::string shown = element == stringValue(subject) ? "(input)"
                                  : element == kUndefinedValue    ? "(undefined)"
                                                                  : text(core.valueToString(element));
        seen.push_back(text(core.valueToString(object->nextName(i))) + "=" + shown);
    }
    return seen;
}

// Every exec of a loop gives its elements, index and named groups, and the
// array holds them as the stores of a script building it by hand would:
// "index", "input", the elements, then each named group in name order (the
// order of a for-in loop over it included). Named groups take their
// element's text; a loop over a global expression steps past empty
// matches, as script loops do.
TEST_F(RegExpOperationsTest, ExecArraysHoldWhatStoresByHandWouldMake) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        struct Match {
            int32_t index;
            Pieces elements;
            std::vector<std::pair<const char*, const char*>> names;  // in name order
            int32_t lastIndexAfter;
        };
        const struct {
            const char* pattern;
            const char* flags;
            const char* subject;
            std::vector<Match> matches;
        } cases[] = {
            {"a(b)(c)?", "", "xaby", {{1, {"ab", "b", "(undefined)"}, {}, 0}}},
            {"(?P<w>b)|(?P<v>c)",
             "g",
             "abc",
             {{1, {"b", "b", "(undefined)"}, {{"v", ""}, {"w", "b"}}, 2},
              {2, {"c", "(undefined)", "c"}, {{"v", "c"}, {"w", ""}}, 3}}},
            {"x*", "g", "ab", {{0, {""}, {}, 0}, {1, {""}, {}, 1}, {2, {""}, {}, 2}}},
            {"(é)(\\w)?",
             "g",
             "caféxé😀é",
             {{3, {"éx", "é", "x"}, {}, 5}, {5, {"é", "é", "(undefined)"}, {}, 6},
              {8, {"é", "é", "(undefined)"}, {}, 9}}},
            // A group may not take the place of "input"; groups beyond those
            // kept on the machine stack.
            {"(?P<input>a)(?P<q>b)?", "", "ab", {{0, {"ab", "a", "b"}, {{"q", "b"}}, 0}}},
            {"(?P<n1>a)(b)(c)(d)(?P<n5>e)?",
             "g",
             "-abcd",
             {{1, {"abcd", "a", "b", "c", "d", "(undefined)"}, {{"n1", "a"}, {"n5", ""}}, 5}}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " /" + c.flags + " on " + c.subject);
            String* subject = core.newStringUTF8(c.subject);
            RegExpObject* re = expression(core, toplevel, c.pattern, c.flags);
            for (const Match& expected : c.matches) {
                const TaggedValue found = re->exec(subject);
                ASSERT_TRUE(isObjectValue(found) && !isNull(found));
                EXPECT_EQ(elementsOf(core, found), expected.elements);
                EXPECT_EQ(toplevel->getPublicProperty(found, core.constant(kStrIndex)),
                          integerValue(expected.index));
                EXPECT_EQ(re->get_lastIndex(), expected.lastIndexAfter);

                ArrayObject* byHand = ArrayClass::ofToplevel(toplevel)->newArray();
                const TaggedValue handValue = byHand->toValue();
                toplevel->setPublicProperty(handValue, core.constant(kStrIndex), integerValue(expected.index));
                toplevel->setPublicProperty(handValue, core.constant(kStrInput), stringValue(subject));
                auto* array = static_cast<ArrayObject*>(scriptObjectOf(found));
                for (uint32_t i = 0; i < array->getLength(); ++i)
                    byHand->setIndexedProperty(i, array->getIndexedProperty(i));
                for (const auto& [name, value] : expected.names)
                    toplevel->setPublicProperty(handValue, core.internCString(name),
                                                stringValue(core.newStringUTF8(value)));
                EXPECT_EQ(forInOf(core, found, subject), forInOf(core, handValue, subject));

                if (c.flags[0] == 'g' && re->get_lastIndex() == expected.index)
                    re->set_lastIndex(expected.index + 1);
            }
            if (c.flags[0] == 'g') {
                EXPECT_EQ(re->exec(subject), kNullObjectValue);
                EXPECT_EQ(re->get_lastIndex(), 0);
            }
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
