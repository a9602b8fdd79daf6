// Comparison and search by code unit. Every case runs for the four
// combinations of 8-bit and 16-bit storage of the two strings, which must
// all give the same answer.
#include <string>
#include <vector>

#include "tests/vm/support/VmTestSupport.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class VmStringSearchTest : public VmStringTest {};

// A few strings, held on the stack where the collector sees them.
struct Forms {
    String* items[4] = {};
    int count = 0;
    void add(String* string) { items[count++] = string; }
    String* const* begin() const { return items; }
    String* const* end() const { return items + count; }
};

// The text stored 8 bits wide (when it fits) and 16 bits wide.
Forms bothWidths(const StringMaker& make, const std::u16string& text) {
    Forms forms;
    String* narrow =
        String::createUTF16(make.gc, nullptr, text.data(), int32_t(text.size()), String::kWidth8);
    if (narrow != nullptr)
        forms.add(narrow);
    forms.add(String::createUTF16(make.gc, nullptr, text.data(), int32_t(text.size()), String::kWidth16));
    return forms;
}

struct SearchCase {
    std::u16string text;
    std::u16string pattern;
    int32_t start;
    int32_t indexOf;
    int32_t lastIndexOf;
};

TEST_F(VmStringSearchTest, IndexOfAndLastIndexOf) {
    const std::vector<SearchCase> cases = {
        {u"abcabc", u"bc", 0, 1, -1},
        {u"abcabc", u"bc", 2, 4, 1},
        {u"abcabc", u"bc", 100, -1, 4},
        {u"abcabc", u"bc", -3, 1, -1},
        {u"abcabc", u"c", 5, 5, 5},
        {u"abcabc", u"abcabc", 0, 0, 0},
        {u"abc", u"abcd", 0, -1, -1},
        {u"abc", u"", 1, 1, 1},
        {u"abc", u"", 7, 3, 3},
        {u"abc", u"", -2, 0, -1},
        {u"aaab", u"aab", 0, 1, -1},
        {u"aaab", u"aab", 3, -1, 1},
        {u"\u0100x\u0100x", u"\u0100x", 1, 2, 0},
        {u"\u00E9t\u00E9", u"\u00E9", 1, 2, 0},
        {u"\u00E9t\u00E9", u"\u01E9", 0, -1, -1},
        // 16-bit units one of whose bytes equals the byte of the unit
        // sought, at either place in memory, are not matches.
        {u"\u6100\u0161a\u6100a", u"a", 0, 2, -1},
        {u"\u6100\u0161a\u6100a", u"a", 3, 4, 2},
        {u"\u0161x\u6100xax", u"ax", 0, 4, -1},
        {u"\u0161x\u6100xax", u"\u6100x", 0, 2, -1},
    };
    run([&](const StringMaker& make) {
        for (const SearchCase& c : cases) {
            for (String* text : bothWidths(make, c.text)) {
                for (String* pattern : bothWidths(make, c.pattern)) {
                    SCOPED_TRACE(::testing::PrintToString(c.text) + " / " +
                                 ::testing::PrintToString(c.pattern) + " from " + std::to_string(c.start) +
                                 ", widths " + std::to_string(text->width()) +
                                 std::to_string(pattern->width()));
                    EXPECT_EQ(text->indexOf(pattern, c.start), c.indexOf);
                    EXPECT_EQ(text->lastIndexOf(pattern, c.start), c.lastIndexOf);
                }
            }
        }
    });
}

TEST_F(VmStringSearchTest, AbsentPatternsAreNeverFound) {
    run([](const StringMaker& make) {
        String* s = make.latin1("abc");
        EXPECT_EQ(s->indexOf(nullptr, 0), -1);
        EXPECT_EQ(s->lastIndexOf(nullptr, 2), -1);
        EXPECT_EQ(s->lastIndexOf(make.latin1("a"), -1), -1);
    });
}

TEST_F(VmStringSearchTest, SearchWorksOnDependentStrings) {
    run([](const StringMaker& make) {
        String* s = make.latin1("xxabcabcxx")->substring(make.shared, 2, 8);
        EXPECT_EQ(s->indexOf(make.latin1("ca"), 0), 2);
        EXPECT_EQ(s->lastIndexOf(make.latin1("x"), 100), -1);
        EXPECT_EQ(s->indexOfCharCode(u'x', 0, 100), -1);
    });
}

struct RangeSearchCase {
    const char* pattern;
    int32_t start;
    int32_t end;
    int32_t expected;
};

TEST_F(VmStringSearchTest, IndexOfLatin1StaysWithinItsRange) {
    const std::vector<RangeSearchCase> cases = {
        {"cd", 0, 100, 2},      {"cd", 3, 100, 6}, {"cd", 0, 3, -1},        {"cd", 0, 4, 2},
        {"cd", -5, 4, 2},       {"", 2, 5, 2},     {"", -1, 5, 0},          {"", 5, 5, -1},
        {"", 9, 100, 9},        {"", 10, 100, -1}, {"abcdefg", 0, 100, -1}, {"\xE9", 0, 100, 8},
        {"\xE9\xE9", 0, 9, -1},
    };
    run([&](const StringMaker& make) {
        for (String* s : bothWidths(make, u"abcdefcd\u00E9\u00E9")) {
            for (const RangeSearchCase& c : cases) {
                EXPECT_EQ(s->indexOfLatin1(c.pattern, -1, c.start, c.end), c.expected)
                    << c.pattern << " in [" << c.start << ", " << c.end << ")";
            }
        }
    });
}

TEST_F(VmStringSearchTest, IndexOfCharCode) {
    run([](const StringMaker& make) {
        for (String* s : bothWidths(make, u"abcab")) {
            EXPECT_EQ(s->indexOfCharCode(u'b', 0, 5), 1);
            EXPECT_EQ(s->indexOfCharCode(u'b', 2, 5), 4);
            EXPECT_EQ(s->indexOfCharCode(u'b', 2, 4), -1);
            EXPECT_EQ(s->indexOfCharCode(u'a', -7, 99), 0);
            EXPECT_EQ(s->indexOfCharCode(u'\u0161', 0, 5), -1);
        }
        EXPECT_EQ(make.utf16(u"a\u0161")->indexOfCharCode(u'\u0161', 0, 2), 1);
        EXPECT_EQ(make.utf16(u"\u6100\u0161a")->indexOfCharCode(u'a', 0, 3), 2);
        EXPECT_EQ(make.utf16(u"\u6100\u0161a")->indexOfCharCode(u'\u6100', 1, 3), -1);
    });
}

TEST_F(VmStringSearchTest, MatchesLatin1AtAPosition) {
    run([](const StringMaker& make) {
        for (String* s : bothWidths(make, u"Content-Type")) {
            EXPECT_TRUE(s->matchesLatin1("Content", -1, 0));
            EXPECT_TRUE(s->matchesLatin1("Type", -1, 8));
            EXPECT_TRUE(s->matchesLatin1("Con", -1, -4));
            EXPECT_FALSE(s->matchesLatin1("type", -1, 8));
            EXPECT_FALSE(s->matchesLatin1("Types", -1, 8));
            EXPECT_FALSE(s->matchesLatin1("", -1, 12));
            EXPECT_TRUE(s->matchesLatin1("", -1, 11));
            EXPECT_TRUE(s->matchesLatin1NoCase("content-TYPE", -1, 0));
            EXPECT_TRUE(s->matchesLatin1NoCase("tYpE", -1, 8));
            EXPECT_FALSE(s->matchesLatin1NoCase("TYPEX", -1, 8));
        }
        EXPECT_TRUE(make.latin1("caf\xC9")->matchesLatin1NoCase("CAF\xE9", -1, 0));
        EXPECT_TRUE(make.latin1("\xFF")->matchesLatin1NoCase("\xFF", -1, 0));
    });
}

struct CompareCase {
    std::u16string self;
    std::u16string other;
    int32_t start;
    int32_t limit;
    int32_t expected;
};

TEST_F(VmStringSearchTest, Compare) {
    const std::vector<CompareCase> cases = {
        {u"abc", u"abd", 0, 0, 1},      // the other string orders after
        {u"abd", u"abc", 0, 0, -1},     // ... and before
        {u"abc", u"ab", 0, 0, -1},      // the other string is shorter
        {u"ab", u"abc", 0, 0, 1},       // ... longer
        {u"abc", u"abc", 0, 0, 0},      // equal
        {u"abc", u"abz", 0, 2, -1},     // limit 2: "ab" is shorter than "abc"
        {u"ab", u"abz", 0, 2, 0},       // ... and equal to "ab"
        {u"bc", u"abc", 1, 0, 1},       // from 1: same units, the other's length is larger
        {u"bc", u"abc", 3, 0, -1},      // start at the other's end
        {u"bc", u"abc", -4, 0, -1},     // negative start counts as 0: 'a' - 'b'
        {u"a", u"\u0101", 0, 0, 0xA0},  // differences of units
        {u"", u"", 0, 0, 0},            // distinct empty strings are equal
        {u"a", u"", 0, 0, -1},
    };
    run([&](const StringMaker& make) {
        for (const CompareCase& c : cases) {
            for (String* self : bothWidths(make, c.self)) {
                for (String* other : bothWidths(make, c.other)) {
                    EXPECT_EQ(self->compare(other, c.start, c.limit), c.expected)
                        << ::testing::PrintToString(c.self) << " vs " << ::testing::PrintToString(c.other);
                }
            }
        }
        String* s = make.latin1("same");
        EXPECT_EQ(s->compare(s, 9, 0), 0);
    });
}

TEST_F(VmStringSearchTest, EqualityIgnoresStorage) {
    run([](const StringMaker& make) {
        Forms forms = bothWidths(make, u"caf\u00E9");
        forms.add(make.latin1("xcaf\xE9y")->substring(make.shared, 1, 5));
        forms.add(make.utf8("caf\xC3\xA9"));
        for (String* a : forms) {
            for (String* b : forms)
                EXPECT_TRUE(a->equals(b));
            EXPECT_TRUE(a->equalsLatin1("caf\xE9"));
            EXPECT_FALSE(a->equalsLatin1("cafe"));
            EXPECT_FALSE(a->equalsLatin1("caf\xE9!", -1));
            EXPECT_TRUE(a->equalsLatin1("caf\xE9!", 4));
            EXPECT_TRUE(a->equalsUTF16(u"caf\u00E9", 4));
            EXPECT_FALSE(a->equalsUTF16(u"caf\u0119", 4));
            EXPECT_FALSE(a->equals(make.latin1("caf")));
        }
        EXPECT_TRUE(String::equalsNullSafe(nullptr, nullptr));
        EXPECT_FALSE(String::equalsNullSafe(forms.items[0], nullptr));
        EXPECT_FALSE(String::equalsNullSafe(nullptr, forms.items[0]));
        EXPECT_TRUE(String::equalsNullSafe(forms.items[0], forms.items[3]));
    });
}

TEST_F(VmStringSearchTest, Whitespace) {
    run([](const StringMaker& make) {
        EXPECT_TRUE(make.shared->empty()->isWhitespace());
        EXPECT_TRUE(make.latin1(" \t\r\n")->isWhitespace());
        EXPECT_FALSE(make.latin1(" \t.\n")->isWhitespace());
        EXPECT_FALSE(make.latin1("\v")->isWhitespace());
        EXPECT_FALSE(make.utf16(u" \u00A0")->isWhitespace());
    });
}

}  // namespace
}  // namespace Nerith::testing
