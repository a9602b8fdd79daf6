// The package functions of the core library that the toplevel implements:
// URI coding and escape (with their round trips), the number functions, the
// compatibility query, the class-alias entry points and the reflection
// names. The toplevel has no builtin classes: errors are bare ids.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/vm/support/ClassClosureTestSupport.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "tests/vm/support/VmTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class ToplevelGlobalFunctionsTest : public CoreTest {};

String* utf16(AvmCore& core, const std::u16string& text) {
    return core.newStringUTF16(text.data(), int32_t(text.size()));
}

TEST_F(ToplevelGlobalFunctionsTest, DecodingKeepsReservedEscapesOnlyForWholeUris) {
    struct DecodeCase {
        const char* input;
        std::u16string decodeURI;
        std::u16string decodeURIComponent;
    };
    const std::vector<DecodeCase> cases = {
        {"%3B", u"%3B", u";"},
        {"%3b%23x", u"%3b%23x", u";#x"},
        {"a%20b", u"a b", u"a b"},
        {"%C3%A9", u"\u00E9", u"\u00E9"},
        {"%E2%98%BA", u"\u263A", u"\u263A"},
        {"plain", u"plain", u"plain"},
    };
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const DecodeCase& c : cases) {
            String* input = latin1(core, c.input);
            EXPECT_EQ(textOf(toplevel->decodeURI(input)), c.decodeURI) << c.input;
            EXPECT_EQ(textOf(toplevel->decodeURIComponent(input)), c.decodeURIComponent) << c.input;
        }
        // Null reads as the text "null".
        EXPECT_EQ(textOf(toplevel->decodeURI(nullptr)), u"null");
    });
}

TEST_F(ToplevelGlobalFunctionsTest, MalformedEscapesRaiseUriErrors) {
    const char* const malformed[] = {
        "%",
        "%4",
        "%G0",
        "%80",
        "%C3",
        "%C3%41",
        "%C3%",
        "%F4%90%80%80",
        "%FF",
        "%E2%98",
        "%C0%80" /* overlong */,
        "%F8%80%80%80%80",
    };
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        // Four-byte sequences are allowed: they must still be well formed.
        core.setBuiltinCompatibilityFlags(0x8000);
        for (const char* text : malformed) {
            String* input = latin1(core, text);
            EXPECT_EQ(raisedErrorId(core, [&] { toplevel->decodeURI(input); }), kErrorInvalidUri) << text;
            EXPECT_EQ(raisedErrorId(core, [&] { toplevel->decodeURIComponent(input); }), kErrorInvalidUri)
                << text;
        }
    });
}

TEST_F(ToplevelGlobalFunctionsTest, FourByteSequencesDecodeOnlyWithTheFix) {
    run([](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        String* input = latin1(core, "%F0%9F%98%80");
        EXPECT_EQ(raisedErrorId(core, [&] { toplevel->decodeURI(input); }), kErrorInvalidUri);
        core.setBuiltinCompatibilityFlags(0x8000);
        EXPECT_EQ(textOf(toplevel->decodeURI(input)), std::u16string(u"\xD83D\xDE00"));
    });
}

TEST_F(ToplevelGlobalFunctionsTest, EncodingEscapesUtf8AndRefusesUnpairedSurrogates) {
    struct EncodeCase {
        std::u16string input;
        const char* encodeURI;
        const char* encodeURIComponent;
    };
    const std::vector<EncodeCase> cases = {
        {u"a #", "a%20#", "a%20%23"},
        {u"\u00E9", "%C3%A9", "%C3%A9"},
        {u"\xD83D\xDE00", "%F0%9F%98%80", "%F0%9F%98%80"},
        {u"-_.!~*'()09Az", "-_.!~*'()09Az", "-_.!~*'()09Az"},
        {u"/?:@&=+$,;", "/?:@&=+$,;", "%2F%3F%3A%40%26%3D%2B%24%2C%3B"},
        {u"\u0100\u07FF\u0800", "%C4%80%DF%BF%E0%A0%80", "%C4%80%DF%BF%E0%A0%80"},
    };
    const std::vector<std::u16string> unpaired = {u"\xD800", u"\xDC00", u"a\xD800", u"\xD800x",
                                                  u"\xDC00\xD800"};
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const EncodeCase& c : cases) {
            String* input = utf16(core, c.input);
            EXPECT_TRUE(toplevel->encodeURI(input)->equalsLatin1(c.encodeURI)) << c.encodeURI;
            EXPECT_TRUE(toplevel->encodeURIComponent(input)->equalsLatin1(c.encodeURIComponent))
                << c.encodeURIComponent;
        }
        for (const std::u16string& text : unpaired) {
            String* input = utf16(core, text);
            EXPECT_EQ(raisedErrorId(core, [&] { toplevel->encodeURI(input); }), kErrorInvalidUri);
            EXPECT_EQ(raisedErrorId(core, [&] { toplevel->encodeURIComponent(input); }), kErrorInvalidUri);
        }
    });
}

TEST_F(ToplevelGlobalFunctionsTest, EncodedTextDecodesBackToItself) {
    const std::vector<std::u16string> texts = {
        u"", u"plain", u"a b#c?d=e&f", u"\u00E9t\u00E9 \u263A", u"\xD83D\xDE00 smile", u"%41 100%",
    };
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        core.setBuiltinCompatibilityFlags(0x8000);
        for (const std::u16string& text : texts) {
            String* input = utf16(core, text);
            EXPECT_EQ(textOf(toplevel->decodeURIComponent(toplevel->encodeURIComponent(input))), text);
            EXPECT_EQ(textOf(toplevel->decodeURI(toplevel->encodeURI(input))), text);
            EXPECT_EQ(textOf(toplevel->unescape(toplevel->escape(input))), text);
        }
    });
}

TEST_F(ToplevelGlobalFunctionsTest, EscapeAndUnescape) {
    struct EscapeCase {
        std::u16string input;
        const char* escaped;
    };
    const std::vector<EscapeCase> escapes = {
        {u"\u0100", "%u0100"}, {u" ", "%20"},     {u"@*_+-./", "@*_+-./"},
        {u"\u00E9", "%E9"},    {u"a~b", "a%7Eb"}, {u"\u263Az", "%u263Az"},
    };
    struct UnescapeCase {
        const char* input;
        std::u16string unescaped;
    };
    const std::vector<UnescapeCase> unescapes = {
        {"%u004", u"%u004"}, {"%zz", u"%zz"}, {"%41%u0042", u"AB"},    {"%u263a", u"\u263A"},
        {"%", u"%"},         {"%4", u"%4"},   {"%u12G4x", u"%u12G4x"}, {"%E9!", u"\u00E9!"},
        {"100%", u"100%"},   {"%4g", u"%4g"},
    };
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const EscapeCase& c : escapes)
            EXPECT_TRUE(toplevel->escape(utf16(core, c.input))->equalsLatin1(c.escaped)) << c.escaped;
        for (const UnescapeCase& c : unescapes)
            EXPECT_EQ(textOf(toplevel->unescape(latin1(core, c.input))), c.unescaped) << c.input;
        EXPECT_TRUE(toplevel->escape(nullptr)->equalsLatin1("null"));
    });
}

TEST_F(ToplevelGlobalFunctionsTest, ParseIntReadsALeadingIntegerInItsRadix) {
    struct ParseIntCase {
        const char* text;
        int32_t radix;
        double expected;
    };
    const std::vector<ParseIntCase> cases = {
        {"  -12abc", 0, -12}, {"0x1F", 0, 31},  {"0X1f", 16, 31}, {"0x1F", 10, 0},
        {"z", 36, 35},        {"Z9", 36, 1269}, {"101", 2, 5},    {"102", 2, 2},
        {"-0x10", 0, -16},    {"08", 0, 8},     {"12", 1, kNaN},  {"12", 37, kNaN},
        {"", 0, kNaN},        {"x", 0, kNaN},   {"0x", 0, kNaN},  {"+7", 8, 7},
    };
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const ParseIntCase& c : cases)
            EXPECT_TRUE(sameDouble(toplevel->parseInt(latin1(core, c.text), c.radix), c.expected))
                << c.text << " radix " << c.radix;
        // A null argument parses the text "null".
        EXPECT_TRUE(std::isnan(toplevel->parseInt(nullptr, 0)));
        EXPECT_EQ(toplevel->parseInt(nullptr, 36), 1112745.0);
    });
}

TEST_F(ToplevelGlobalFunctionsTest, ParseFloatReadsALeadingNumber) {
    struct ParseFloatCase {
        const char* text;
        double expected;
    };
    const std::vector<ParseFloatCase> cases = {
        {"3.5abc", 3.5},     {"abc", kNaN},
        {"  -1e3x", -1000},  {"Infinity x", kInfinity},
        {"Infinity!", kNaN}, {"-Infinity", -kInfinity},
        {".5", 0.5},         {"", kNaN},
        {"0x10", 0},
    };
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const ParseFloatCase& c : cases)
            EXPECT_TRUE(sameDouble(toplevel->parseFloat(latin1(core, c.text)), c.expected)) << c.text;
        EXPECT_TRUE(std::isnan(toplevel->parseFloat(nullptr)));
    });
}

TEST_F(ToplevelGlobalFunctionsTest, NaNAndFiniteTests) {
    struct NumberCase {
        double value;
        bool isNaN;
        bool isFinite;
    };
    const std::vector<NumberCase> cases = {
        {kNaN, true, false}, {kInfinity, false, false}, {-kInfinity, false, false},
        {0.0, false, true},  {-0.0, false, true},       {1e308, false, true},
    };
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const NumberCase& c : cases) {
            EXPECT_EQ(toplevel->isNaN(c.value), c.isNaN) << c.value;
            EXPECT_EQ(toplevel->isFinite(c.value), c.isFinite) << c.value;
        }
    });
}

TEST_F(ToplevelGlobalFunctionsTest, XmlNamesAreNonEmptyNamesWithoutAColon) {
    const struct {
        std::u16string text;
        bool isName;
    } cases[] = {
        {u"a", true},      {u"_x.y-1", true},  {u"\u00E9t\u00E9", true}, {u"", false},
        {u"1a", false},    {u"-a", false},     {u"a:b", false},          {u"a b", false},
        {u".a", false},    {u"a\u0300", true}, {u"\u0300a", false},
    };
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const auto& c : cases)
            EXPECT_EQ(toplevel->isXMLName(stringValue(utf16(core, c.text))), c.isName)
                << std::string(c.text.begin(), c.text.end());
        EXPECT_FALSE(toplevel->isXMLName(kNullObjectValue));
        EXPECT_FALSE(toplevel->isXMLName(kUndefinedValue));
        // Other values are tested by their string form.
        EXPECT_FALSE(toplevel->isXMLName(integerValue(5)));
        EXPECT_TRUE(toplevel->isXMLName(kTrueValue));
    });
}

TEST_F(ToplevelGlobalFunctionsTest, BugzillaReadsTheFixBitsOfTheRunningCode) {
    struct FixCase {
        int32_t number;
        uint32_t bit;
    };
    const std::vector<FixCase> fixes = {{504525, 1u << 3}, {574600, 1u << 12}, {661330, 1u << 17}};
    run([&](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const FixCase& fix : fixes) {
            core.setBuiltinCompatibilityFlags(~fix.bit);
            EXPECT_FALSE(toplevel->bugzilla(fix.number)) << fix.number;
            core.setBuiltinCompatibilityFlags(fix.bit);
            EXPECT_TRUE(toplevel->bugzilla(fix.number)) << fix.number;
        }
        core.setBuiltinCompatibilityFlags(~0u);
        for (const int32_t other : {0, 1, 504526, -504525})
            EXPECT_FALSE(toplevel->bugzilla(other)) << other;
    });
}

TEST_F(ToplevelGlobalFunctionsTest, CompareAndSwapWithoutDomainMemoryIsOutOfRange) {
    run([](AvmCore& core) {
        Toplevel* toplevel = newToplevel(core);
        for (const int32_t address : {0, 2, -4})
            EXPECT_EQ(raisedErrorId(core, [&] { toplevel->casi32(address, 0, 1); }), kErrorInvalidRange)
                << address;
    });
}

TEST_F(ToplevelGlobalFunctionsTest, ClassAliasesFromScriptTakeClassesOnly) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        Toplevel* toplevel = f.toplevel;
        String* alias = latin1(core, "point");
        ScriptInstance* notAClass = ScriptInstance::createPlain(f.object.instanceTable, nullptr);
        EXPECT_EQ(raisedErrorId(core, [&] { toplevel->scriptRegisterClassAlias(alias, notAClass); }),
                  kErrorCoercionFailed);
        EXPECT_EQ(raisedErrorId(core, [&] { toplevel->scriptRegisterClassAlias(alias, nullptr); }),
                  kErrorNullParameter);
        toplevel->scriptRegisterClassAlias(alias, f.objectClass);
        EXPECT_EQ(toplevel->scriptGetClassByAlias(alias), f.objectClass);
    });
}

TEST_F(ToplevelGlobalFunctionsTest, QualifiedNamesOfValuesAndTheirBases) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        Toplevel* toplevel = f.toplevel;
        ClassClosure* foo = f.makeFooClass();
        ScriptInstance* fooInstance = ScriptInstance::createPlain(f.foo.instanceTable, nullptr);
        ScriptInstance* plain = ScriptInstance::createPlain(f.object.instanceTable, nullptr);
        BuiltinTraits& builtins = core.builtinTraits();
        builtins.intType = f.object.instanceType;

        EXPECT_TRUE(toplevel->getQualifiedClassName(fooInstance->toValue())->equalsLatin1("Foo"));
        EXPECT_TRUE(toplevel->getQualifiedClassName(foo->toValue())->equalsLatin1("Foo"));
        EXPECT_TRUE(toplevel->getQualifiedClassName(plain->toValue())->equalsLatin1("Object"));
        // Without the builtin types, undefined and null have no type.
        EXPECT_TRUE(toplevel->getQualifiedClassName(kUndefinedValue)->equalsLatin1("*"));
        EXPECT_TRUE(toplevel->getQualifiedClassName(kNullObjectValue)->equalsLatin1("*"));
        EXPECT_TRUE(toplevel->getQualifiedClassName(integerValue(3))->equalsLatin1("Object"));

        EXPECT_TRUE(toplevel->getQualifiedSuperclassName(fooInstance->toValue())->equalsLatin1("Object"));
        EXPECT_TRUE(toplevel->getQualifiedSuperclassName(foo->toValue())->equalsLatin1("Object"));
        EXPECT_EQ(toplevel->getQualifiedSuperclassName(plain->toValue()), nullptr);
        builtins.intType = nullptr;
    });
}

}  // namespace
}  // namespace Nerith::testing
