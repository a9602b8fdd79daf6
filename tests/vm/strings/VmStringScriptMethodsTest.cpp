// The natives of the script class String on the string itself: the
// position rules of the Number forms, the integer forms, character access
// and code-unit ordering.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "tests/vm/support/VmTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class VmStringScriptMethodsTest : public CoreTest {};

struct MethodRangeCase {
    double a;
    double b;
    std::u16string expected;
};

TEST_F(VmStringScriptMethodsTest, NumberRangesConvertAndNormaliseTheirPositions) {
    // On "abcde".
    const std::vector<MethodRangeCase> slices = {
        {1, 3, u"bc"},           {-2, 5, u"de"},
        {-2, 100, u"de"},        {3, 1, u""},
        {kNaN, 2, u"ab"},        {1.9, kInfinity, u"bcde"},
        {-kInfinity, -3, u"ab"},
    };
    const std::vector<MethodRangeCase> substrings = {
        {5, 2, u"cde"}, {2, 5, u"cde"}, {-3, 2, u"ab"}, {kNaN, 1, u"a"}, {1, kInfinity, u"bcde"},
    };
    const std::vector<MethodRangeCase> substrs = {
        {1, 2, u"bc"},           {-2, 1, u"d"},     {0, -1, u"abcd"},        {2, -1, u""},
        {2, 0x7fffffff, u"cde"}, {kNaN, kNaN, u""}, {1, kInfinity, u"bcde"},
    };
    run([&](AvmCore& core) {
        String* s = latin1(core, "abcde");
        for (const MethodRangeCase& c : slices)
            EXPECT_EQ(textOf(s->AS3_slice(c.a, c.b)), c.expected) << "slice " << c.a << " " << c.b;
        for (const MethodRangeCase& c : substrings)
            EXPECT_EQ(textOf(s->AS3_substring(c.a, c.b)), c.expected) << "substring " << c.a << " " << c.b;
        for (const MethodRangeCase& c : substrs)
            EXPECT_EQ(textOf(s->AS3_substr(c.a, c.b)), c.expected) << "substr " << c.a << " " << c.b;
    });
}

TEST_F(VmStringScriptMethodsTest, IntegerRangesFollowTheirOwnRules) {
    struct IntCase {
        int32_t a;
        int32_t b;
        std::u16string expected;
    };
    const std::vector<IntCase> substrs = {
        {2, -1, u""},
        {0, -1, u"abcd"},
        {-2, 0x7fffffff, u"de"},
        {1, 2, u"bc"},
        {0x7ffffff0, 0x7ffffff0, u""},
        {-0x7fffffff, 2, u"ab"},
    };
    const std::vector<IntCase> substrings = {{4, 1, u"bcd"}, {-3, 2, u"ab"}, {3, 100, u"de"}};
    const std::vector<IntCase> slices = {{-2, 5, u"de"}, {1, -1, u"bcd"}, {3, 1, u""}};
    run([&](AvmCore& core) {
        String* s = latin1(core, "abcde");
        for (const IntCase& c : substrs)
            EXPECT_EQ(textOf(s->_substr(c.a, c.b)), c.expected) << "_substr " << c.a << " " << c.b;
        for (const IntCase& c : substrings)
            EXPECT_EQ(textOf(s->_substring(c.a, c.b)), c.expected) << "_substring " << c.a << " " << c.b;
        for (const IntCase& c : slices)
            EXPECT_EQ(textOf(s->_slice(c.a, c.b)), c.expected) << "_slice " << c.a << " " << c.b;
    });
}

TEST_F(VmStringScriptMethodsTest, RangesShareTheBufferOfTheString) {
    run([](AvmCore& core) {
        const char text[] = "a long enough text to share";
        String* s8 = String::createDynamic(core.gc(), text, int32_t(sizeof(text) - 1), String::kWidth8, true);
        String* piece = s8->AS3_substring(2, 6);
        EXPECT_TRUE(piece->isDependent());
        EXPECT_EQ(piece->getMaster(), s8);
        EXPECT_EQ(s8->AS3_slice(0, 1), core.sharedStrings()->ascii('a'));
    });
}

TEST_F(VmStringScriptMethodsTest, SearchesClampTheirStart) {
    struct SearchCase {
        const char* pattern;
        double start;
        int32_t indexOf;
        int32_t lastIndexOf;
    };
    // On "abcabc" (length 6).
    const std::vector<SearchCase> cases = {
        {"bc", 0, 1, -1},  {"bc", -5, 1, -1}, {"bc", kNaN, 1, 4}, {"bc", 2, 4, 1},  {"bc", 100, -1, 4},
        {"bc", 4.9, 4, 4}, {"", 3, 3, 3},     {"x", 0, -1, -1},   {"a", -1, 0, -1}, {"", 100, 6, 6},
    };
    run([&](AvmCore& core) {
        String* s = latin1(core, "abcabc");
        for (const SearchCase& c : cases) {
            String* pattern = latin1(core, c.pattern);
            EXPECT_EQ(s->AS3_indexOf(pattern, c.start), c.indexOf) << c.pattern << " from " << c.start;
            EXPECT_EQ(s->AS3_lastIndexOf(pattern, c.start), c.lastIndexOf)
                << c.pattern << " from " << c.start;
        }
        String* bc = latin1(core, "bc");
        EXPECT_EQ(s->_indexOf(bc, 2), 4);
        EXPECT_EQ(s->_lastIndexOf(bc, 3), 1);
        EXPECT_EQ(s->_lastIndexOf(bc, -1), -1);
        EXPECT_EQ(s->get_length(), 6);
    });
}

TEST_F(VmStringScriptMethodsTest, CharacterAccessClampsAndSharesAsciiUnits) {
    run([](AvmCore& core) {
        const char16_t units[] = {u'h', 0xE9, 0x263A};
        String* s = core.newStringUTF16(units, 3);
        EXPECT_EQ(s->AS3_charAt(-0.5), core.sharedStrings()->ascii('h'));
        EXPECT_EQ(s->AS3_charAt(kNaN), core.sharedStrings()->ascii('h'));
        EXPECT_EQ(s->AS3_charAt(3), core.emptyString());
        EXPECT_EQ(s->AS3_charAt(-1), core.emptyString());
        String* wide = s->AS3_charAt(2.7);
        EXPECT_EQ(textOf(wide), std::u16string(1, char16_t(0x263A)));
        EXPECT_EQ(textOf(s->AS3_charAt(1)), std::u16string(1, char16_t(0xE9)));

        EXPECT_EQ(s->AS3_charCodeAt(1.9), 0xE9);
        EXPECT_TRUE(std::isnan(s->AS3_charCodeAt(-1)));
        EXPECT_TRUE(std::isnan(s->AS3_charCodeAt(3)));
        EXPECT_EQ(s->AS3_charCodeAt(kNaN), 'h');
    });
}

TEST_F(VmStringScriptMethodsTest, LocaleCompareOrdersByCodeUnits) {
    struct CompareCase {
        const char* s;
        const char* other;
        int sign;
    };
    const std::vector<CompareCase> cases = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"abc", "abc", 0},  {"", "a", -1},     {"a", "", 1},      {"B", "a", -1},
    };
    run([&](AvmCore& core) {
        for (const CompareCase& c : cases) {
            String* s = latin1(core, c.s);
            const int32_t result = s->AS3_localeCompare(stringValue(latin1(core, c.other)));
            EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.s << " against " << c.other;
        }
        String* empty = core.emptyString();
        String* word = latin1(core, "null");
        // Null and undefined: by emptiness, unless the running code reads
        // them as their text.
        EXPECT_EQ(empty->AS3_localeCompare(kUndefinedValue), 1);
        EXPECT_EQ(word->AS3_localeCompare(kNullObjectValue), 0);
        core.setBuiltinCompatibilityFlags(1u << 13);
        EXPECT_LT(empty->AS3_localeCompare(kUndefinedValue), 0);
        EXPECT_EQ(word->AS3_localeCompare(kNullObjectValue), 0);
        EXPECT_GT(latin1(core, "z")->AS3_localeCompare(kNullObjectValue), 0);
        EXPECT_LT(latin1(core, "1")->AS3_localeCompare(integerValue(2)), 0);
    });
}

TEST_F(VmStringScriptMethodsTest, CaseMappingKeepsUnchangedStrings) {
    run([](AvmCore& core) {
        String* upper = latin1(core, "ABC");
        EXPECT_EQ(upper->AS3_toUpperCase(), upper);
        EXPECT_EQ(textOf(upper->AS3_toLowerCase()), u"abc");
        EXPECT_EQ(textOf(latin1(core, "x\xE9")->AS3_toUpperCase()), u"X\u00C9");
    });
}

}  // namespace
}  // namespace Nerith::testing
