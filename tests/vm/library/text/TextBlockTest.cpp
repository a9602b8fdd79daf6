// The text block (tests/vm/blocks/text), loaded over the core library as
// content is: its functions use regular expressions, the String methods,
// the global coders and errors raised by id through the core library's own
// compiled bodies and natives. Where ECMAScript and this VM agree, the
// expected values were checked with a JavaScript engine; the cases marked
// "(not ECMAScript)" are this VM's own rules.
#if __has_include("TextBlockGlue.h")

#include <array>
#include <string>
#include <vector>

#include "TextBlockConstants.h"
#include "TextBlockGlue.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/core/CodeContext.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/PoolEnv.h"
#include "vm/names/ApiVersions.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith::testing {
namespace {

namespace Block = CompiledBlocks::Text;
namespace Globals = Block::Script_Text::Global::Name;

const AotAbcDescriptor* const kTextDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kTextBlocks{kTextDescriptors, 1};

// Content versions whose code runs without and with stack traces for
// errors made while no debugger is attached.
constexpr int32_t kVersionWithoutTraces = 8;
constexpr int32_t kVersionWithTraces = 9;

class TextBlockTest : public CoreLibraryTest {
protected:
    struct Loaded {
        TestCore* core;
        Toplevel* toplevel;
        ScriptInstance* global;

        // A function of the block, called by name as script code calls it.
        TaggedValue call(uint32_t name, std::vector<TaggedValue> args = {}) const {
            args.insert(args.begin(), global->toValue());
            const Multiname* multiname = &Block::aotAbcDescriptor.pool->buildNameTable()->at(name);
            return toplevel->callPropertyWithBinding(global->toValue(), multiname, uint32_t(args.size() - 1),
                                                     args.data(), toplevel->dispatchTableOfValue(global->toValue()));
        }
        TaggedValue str(const char* utf8) const { return stringValue(core->newStringUTF8(utf8)); }
        TaggedValue units(std::u16string text) const {
            return stringValue(core->newStringUTF16(text.data(), int32_t(text.size())));
        }
        TaggedValue re(const char* source, TaggedValue flags = kUndefinedValue) const {
            return call(Globals::pattern, {str(source), flags});
        }
        std::string textOf(TaggedValue value) const {
            return value == kUndefinedValue ? "(undefined)" : text(core->valueToString(value));
        }
        TaggedValue property(TaggedValue object, const char* name) const {
            return toplevel->getPublicProperty(object, core->internCString(name));
        }
        // The elements of an array, each as text.
        std::vector<std::string> elements(TaggedValue array) const {
            std::vector<std::string> out;
            const uint32_t length = uint32_t(core->valueToNumber(property(array, "length")));
            for (uint32_t i = 0; i < length; ++i)
                out.push_back(textOf(toplevel->getPublicProperty(array, core->internUnsignedText(i))));
            return out;
        }
        // String(e) of the error `body` threw; "" when it returned.
        template <class Body>
        std::string thrownText(Body&& body) const {
            return tryCatch(
                core, 0,
                [&]() -> std::string {
                    body();
                    return "";
                },
                [&](Exception* exception) -> std::string { return textOf(exception->value()); });
        }
    };

    template <class Body>
    void runWithBlock(Body&& body, int32_t contentVersion = kVersionWithoutTraces) {
        runWithEnvironment([&](TestCore& core, Toplevel* toplevel) {
            withLoadedBlock(core, toplevel, kTextBlocks, Block::aotAbcDescriptor, contentVersion,
                            [&](const LoadedBlock& loaded) { body(Loaded{&core, toplevel, loaded.global}); });
        });
    }
};

TEST_F(TextBlockTest, ExecGivesEveryGroupWithItsIndexAndInput) {
    runWithBlock([](const Loaded& b) {
        const TaggedValue match = b.call(Globals::execOn, {b.re("a(b)(c)?"), b.str("xaby")});
        EXPECT_EQ(b.elements(match), (std::vector<std::string>{"ab", "b", "(undefined)"}));
        EXPECT_EQ(b.property(match, "index"), integerValue(1));
        EXPECT_EQ(b.textOf(b.property(match, "input")), "xaby");
        EXPECT_EQ(b.call(Globals::execOn, {b.re("q"), b.str("xaby")}), kNullObjectValue);

        // More groups than a fixed vector holds; undefined for those that
        // did not take part.
        std::string forty;
        for (int i = 0; i < 40; ++i)
            forty += "(a)";
        const TaggedValue many = b.call(Globals::execOn, {b.re((forty + "(z)?").c_str()), b.str(std::string(40, 'a').c_str())});
        const std::vector<std::string> groups = b.elements(many);
        ASSERT_EQ(groups.size(), 42u);
        EXPECT_EQ(groups[40], "a");
        EXPECT_EQ(groups[41], "(undefined)");

        // Named groups never take the place of the array's own properties.
        const TaggedValue named =
            b.call(Globals::execOn, {b.re("(?P<length>a)(?P<index>b)(?P<w>c)(?P<v>d)?"), b.str("xabc")});
        EXPECT_EQ(b.property(named, "length"), integerValue(5));
        EXPECT_EQ(b.property(named, "index"), integerValue(1));
        EXPECT_EQ(b.textOf(b.property(named, "w")), "c");
        EXPECT_EQ(b.textOf(b.property(named, "v")), "") << "a named group that did not take part (not ECMAScript)";
    });
}

TEST_F(TextBlockTest, PositionsCountUtf16UnitsWhateverTheBytes) {
    runWithBlock([](const Loaded& b) {
        EXPECT_EQ(b.call(Globals::searchIn, {b.str("é😀a"), b.re("a")}), integerValue(3));
        // A lone surrogate is one unit and stays itself in the result.
        EXPECT_EQ(b.call(Globals::searchIn, {b.units(u"\xD800" "a"), b.re("a")}), integerValue(1));
        EXPECT_EQ(b.call(Globals::searchIn, {b.units(u"\xDC00\xD800" "a"), b.re("a")}), integerValue(2));
        const TaggedValue kept = b.call(Globals::replaceIn, {b.units(u"\xD800xa"), b.re("x"), b.str("y")});
        EXPECT_EQ(textOf(stringOf(kept)), textOf(stringOf(b.units(u"\xD800ya"))));
        const TaggedValue after = b.call(Globals::execOn, {b.re("b", b.str("g")), b.str("😀b😀b")});
        EXPECT_EQ(b.property(after, "index"), integerValue(2));
    });
}

TEST_F(TextBlockTest, ReplaceMatchAndSplit) {
    runWithBlock([](const Loaded& b) {
        const struct {
            const char* subject;
            const char* pattern;
            const char* flags;
            const char* replacement;
            const char* expected;
        } replacements[] = {
            {"abc", "x*", "g", "-", "-a-b-c-"},
            {"xay", "(a)", "", "[$1|$&|$`|$'|$$]", "x[a|a|x|y|$]y"},
            {"xay", "(a)", "", "$01", "xa1y"},  // (not ECMAScript: $0 then a digit)
            {"xay", "(a)", "", "$2$", "x$2$y"},
            {"aaa", "a", "", "b", "baa"},
            {"é😀é", "é", "g", "e", "e😀e"},
        };
        for (const auto& c : replacements) {
            const TaggedValue result =
                b.call(Globals::replaceIn, {b.str(c.subject), b.re(c.pattern, b.str(c.flags)), b.str(c.replacement)});
            EXPECT_EQ(b.textOf(result), c.expected) << c.subject << " " << c.pattern << " " << c.replacement;
        }
        // A string pattern: the first occurrence, taken literally (not ECMAScript).
        EXPECT_EQ(b.textOf(b.call(Globals::replaceIn, {b.str("aXbX"), b.str("X"), b.str("$&")})), "a$&bX");
        // A function: called for the same matches as a replacement text,
        // the empty one at the end included.
        for (const auto& c : {std::array<const char*, 2>{"abc", "-a-b-c-4"}, {"ab", "-a-b-3"}, {"", "-1"}})
            EXPECT_EQ(b.textOf(b.call(Globals::countingReplace, {b.str(c[0]), b.re("x*", b.str("g"))})), c[1]);

        const struct {
            const char* subject;
            const char* pattern;
            std::vector<std::string> pieces;
        } splits[] = {
            {"a1b2c", "(\\d)", {"a", "1", "b", "2", "c"}},
            {"abc", "", {"a", "b", "c"}},
            {"é😀a", "", {"é", "😀", "a"}},
            {"a,b,", ",", {"a", "b", ""}},
            {"abc", "x*", {"abc"}},  // (not ECMAScript: an empty match ends the split)
        };
        for (const auto& c : splits)
            EXPECT_EQ(b.elements(b.call(Globals::splitBy, {b.str(c.subject), b.re(c.pattern)})), c.pieces)
                << c.subject << " " << c.pattern;

        // A global match leaves lastIndex one past where it started when it
        // ends where it began (not ECMAScript).
        EXPECT_EQ(b.call(Globals::lastIndexAfterMatch, {b.str("aaa"), b.re("a", b.str("g"))}), integerValue(1));
        EXPECT_EQ(b.elements(b.call(Globals::matchIn, {b.str("aaa"), b.re("a", b.str("g"))})),
                  (std::vector<std::string>{"a", "a", "a"}));
        EXPECT_EQ(b.textOf(b.call(Globals::substrOf, {b.str("abc"), integerValue(0), integerValue(-1)})), "ab");
        EXPECT_EQ(b.call(Globals::testOn, {b.re("a"), kUndefinedValue}), kFalseValue);
        EXPECT_EQ(b.call(Globals::testOn, {b.re("d"), kUndefinedValue}), kTrueValue) << "searches \"undefined\"";
    });
}

TEST_F(TextBlockTest, RunawayPatternsEndWithoutCrashing) {
    runWithBlock([](const Loaded& b) {
        // Backtracking without end stops at the match limit: no match.
        const std::string subject = std::string(30, 'a') + "!";
        EXPECT_EQ(b.call(Globals::execOn, {b.re("(a+)+$"), b.str(subject.c_str())}), kNullObjectValue);
        // Recursion deeper than the native stack allows: the stack-overflow
        // error, raised once the matcher has returned.
        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += "ab";
        const Raised error = raised(*b.core, [&] { b.call(Globals::execOn, {b.re("(a|b)*c"), b.str(deep.c_str())}); });
        EXPECT_EQ(error.id, kErrorStackOverflow);
        // The engine still works afterwards.
        EXPECT_EQ(b.call(Globals::searchIn, {b.str("xyz"), b.re("z")}), integerValue(2));
    });
}

TEST_F(TextBlockTest, UriCodersAndEscapes) {
    runWithBlock([](const Loaded& b) {
        EXPECT_EQ(b.textOf(b.call(Globals::decode, {b.str("%3B"), kFalseValue})), "%3B");
        EXPECT_EQ(b.textOf(b.call(Globals::decode, {b.str("%3B"), kTrueValue})), ";");
        EXPECT_EQ(b.textOf(b.call(Globals::decode, {b.str("%C3%A9%20"), kFalseValue})), "é ");
        for (const char* malformed : {"%", "%4", "%G0", "%80", "%C3", "%C3%41", "%C3%4"})
            EXPECT_EQ(b.textOf(b.call(Globals::caughtText, {b.str(malformed)})), "URIError: Error #1052") << malformed;
        EXPECT_EQ(b.textOf(b.call(Globals::coded, {integerValue(0), b.str("a #é")})), "a%20%23%C3%A9");
        EXPECT_EQ(b.textOf(b.call(Globals::coded, {integerValue(1), b.units(u"\x0100 @")})), "%u0100%20@");
        const struct {
            const char* input;
            const char* expected;
        } unescapes[] = {
            {"%41%u0042", "AB"}, {"%u004", "%u004"}, {"%zz", "%zz"}, {"%", "%"}, {"%4", "%4"}, {"%u00411", "A1"},
        };
        for (const auto& c : unescapes)
            EXPECT_EQ(b.textOf(b.call(Globals::coded, {integerValue(2), b.str(c.input)})), c.expected) << c.input;
    });
}

TEST_F(TextBlockTest, ErrorsTheirTextAndTheirTraces) {
    runWithBlock([](const Loaded& b) {
        EXPECT_EQ(b.textOf(b.call(Globals::rangeErrorText, {b.str("x")})), "RangeError: x");
        EXPECT_EQ(b.textOf(b.call(Globals::rangeErrorText, {b.str("")})), "RangeError");
        EXPECT_TRUE(isNull(b.call(Globals::nestedTrace, {integerValue(3)}))) << "no trace without the flag";
        // throwError raises the class it is given with the id's message
        // (the placeholders appear in the message only with a debugger).
        const Raised plain = raised(*b.core, [&] { b.call(Globals::raiseById, {integerValue(1052), b.str("f")}); });
        EXPECT_EQ(plain.name, "URIError");
        EXPECT_EQ(plain.id, 1052);
        EXPECT_EQ(plain.message, "Error #1052");

        // String's prototype toString names itself through throwError.
        const TaggedValue prototype = b.toplevel->builtinClass(kBuiltinClassString)->prototype()->toValue();
        const TaggedValue toString = b.property(prototype, "toString");
        TaggedValue onNumber[] = {integerValue(42)};
        const Raised incompatible = raised(*b.core, [&] { b.toplevel->callValue(toString, 0, onNumber); });
        EXPECT_EQ(incompatible.name, "TypeError");
        EXPECT_EQ(incompatible.id, kErrorInvokeOnIncompatibleObject);
        TaggedValue onPrototype[] = {prototype};
        EXPECT_EQ(b.textOf(b.toplevel->callValue(toString, 0, onPrototype)), "");
    });
}

TEST_F(TextBlockTest, TheAlwaysTraceFlagGivesOneLinePerFrame) {
    runWithBlock(
        [](const Loaded& b) {
            const std::string trace = b.textOf(b.call(Globals::nestedTrace, {integerValue(3)}));
            ASSERT_EQ(trace.rfind("Error: deep\n\tat ", 0), 0u) << trace;
            size_t frames = 0;
            for (size_t at = trace.find("\tat "); at != std::string::npos; at = trace.find("\tat ", at + 1))
                ++frames;
            EXPECT_EQ(frames, 4u) << "nestedTrace four times: " << trace;
        },
        kVersionWithTraces);
}

}  // namespace
}  // namespace Nerith::testing

#endif
