// Strings made from strings: substrings share their master's buffer,
// concatenation extends a buffer in place when it can, case mapping copies
// only when something changes.
#include <string>
#include <vector>

#include "tests/vm/support/VmTestSupport.h"
#include "vm/strings/UnicodeCase.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class VmStringDeriveTest : public VmStringTest {};

struct RangeCase {
    int32_t a;
    int32_t b;
    std::u16string expected;
};

TEST_F(VmStringDeriveTest, SubstringSubstrAndSliceNormaliseTheirRanges) {
    const std::vector<RangeCase> substrings = {
        {0, 5, u"hello"}, {6, 11, u"world"}, {-5, 3, u"hel"}, {3, 100, u"lo world"},
        {2, 1, u""},      {11, 11, u""},     {4, 5, u"o"},    {100, 200, u""},
    };
    const std::vector<RangeCase> substrs = {
        {0, 5, u"hello"}, {6, 100, u"world"}, {-5, 3, u"wor"}, {-100, 2, u"he"},
        {3, -9, u"lo"},   {3, -20, u""},      {100, 2, u""},   {4, 0, u""},
    };
    const std::vector<RangeCase> slices = {
        {0, 5, u"hello"}, {-5, -1, u"worl"}, {6, -100, u""},
        {-100, 2, u"he"}, {4, 2, u""},       {2, 100, u"llo world"},
    };
    run([&](const StringMaker& make) {
        String* s = make.latin1("hello world");
        for (const RangeCase& c : substrings)
            EXPECT_EQ(textOf(s->substring(make.shared, c.a, c.b)), c.expected)
                << "substring " << c.a << " " << c.b;
        for (const RangeCase& c : substrs)
            EXPECT_EQ(textOf(s->substr(make.shared, c.a, c.b)), c.expected) << "substr " << c.a << " " << c.b;
        for (const RangeCase& c : slices)
            EXPECT_EQ(textOf(s->slice(make.shared, c.a, c.b)), c.expected) << "slice " << c.a << " " << c.b;
    });
}

TEST_F(VmStringDeriveTest, SubstringReturnsSharedAndIdenticalStrings) {
    run([](const StringMaker& make) {
        String* s = make.latin1("hello world");
        EXPECT_EQ(s->substring(make.shared, 2, 1), make.shared->empty());
        EXPECT_EQ(s->substring(make.shared, 0, s->length()), s);
        EXPECT_EQ(s->substring(make.shared, -3, 50), s);
        EXPECT_EQ(s->substring(make.shared, 4, 5), make.shared->ascii('o'));
        // Without shared strings the results are still right, just not shared.
        String* empty = s->substring(nullptr, 2, 1);
        EXPECT_EQ(empty->length(), 0);
        String* o = s->substring(nullptr, 4, 5);
        EXPECT_EQ(textOf(o), u"o");
        EXPECT_TRUE(o->isDependent());
    });
}

TEST_F(VmStringDeriveTest, SubstringsShareTheBufferOfTheFirstMaster) {
    run([](const StringMaker& make) {
        String* s = make.latin1("hello world");
        String* middle = s->substring(make.shared, 1, 8);
        EXPECT_TRUE(middle->isDependent());
        EXPECT_EQ(middle->getMaster(), s);
        EXPECT_EQ(middle->latin1Units(), s->latin1Units() + 1);
        EXPECT_EQ(s->refCount(), 1u);

        String* inner = middle->substring(make.shared, 2, 5);
        EXPECT_EQ(textOf(inner), u"lo ");
        EXPECT_EQ(inner->getMaster(), s);
        EXPECT_EQ(inner->latin1Units(), s->latin1Units() + 3);
        EXPECT_EQ(s->refCount(), 2u);

        String* wide = make.utf16(u"\u0100bcdef");
        String* wideInner = wide->substring(make.shared, 1, 5)->substring(make.shared, 1, 3);
        EXPECT_EQ(textOf(wideInner), u"cd");
        EXPECT_EQ(wideInner->getMaster(), wide);
        EXPECT_EQ(wideInner->utf16Units(), wide->utf16Units() + 2);
        EXPECT_EQ(wideInner->width(), String::kWidth16);
    });
}

TEST_F(VmStringDeriveTest, AppendsExtendOneBufferWhileTheyGoOnFromTheNewestString) {
    run([](const StringMaker& make) {
        String* a = String::createDynamic(make.gc, "a", 1, String::kWidth8, true, 16);
        String* ab = a->appendChars(make.shared, nullptr, "b", 1, String::kWidth8);
        String* abc = ab->appendChars(make.shared, nullptr, "c", 1, String::kWidth8);
        EXPECT_EQ(ab->latin1Units(), a->latin1Units());
        EXPECT_EQ(abc->latin1Units(), a->latin1Units());
        EXPECT_EQ(abc->getMaster(), a);
        EXPECT_FALSE(abc->isSevenBit());

        // ab no longer ends where the buffer's used part ends: a new buffer.
        String* abx = ab->appendChars(make.shared, nullptr, "x", 1, String::kWidth8);
        EXPECT_EQ(abx->kind(), String::kOwning);
        EXPECT_NE(abx->latin1Units(), a->latin1Units());
        // So does appending to a itself once it has been extended.
        String* ay = a->appendChars(make.shared, nullptr, "y", 1, String::kWidth8);
        EXPECT_NE(ay->latin1Units(), a->latin1Units());

        EXPECT_EQ(textOf(a), u"a");
        EXPECT_EQ(textOf(ab), u"ab");
        EXPECT_EQ(textOf(abc), u"abc");
        EXPECT_EQ(textOf(abx), u"abx");
        EXPECT_EQ(textOf(ay), u"ay");
    });
}

TEST_F(VmStringDeriveTest, AppendedCopiesCarrySlackForTheNextAppends) {
    run([](const StringMaker& make) {
        String* start = make.latin1("x");
        String* s = start;
        std::u16string expected = u"x";
        int buffers = 0;
        for (int i = 0; i < 300; i++) {
            const char unit = char('a' + i % 26);
            s = s->appendChars(make.shared, nullptr, &unit, 1, String::kWidth8);
            expected.push_back(char16_t(unit));
            buffers += s->kind() == String::kOwning;
        }
        EXPECT_EQ(textOf(s), expected);
        EXPECT_EQ(textOf(start), u"x");
        // Each copy doubles the room: a handful of buffers for 300 appends.
        EXPECT_LE(buffers, 6);
    });
}

TEST_F(VmStringDeriveTest, AppendingWiderUnitsWidensIntoANewBuffer) {
    run([](const StringMaker& make) {
        String* narrow = String::createDynamic(make.gc, "ab\xE9", 3, String::kWidth8, false, 16);
        const char16_t wideUnit = 0x0100;
        String* wide = narrow->appendChars(make.shared, nullptr, &wideUnit, 1, String::kWidth16);
        EXPECT_EQ(wide->width(), String::kWidth16);
        EXPECT_EQ(wide->kind(), String::kOwning);
        EXPECT_EQ(textOf(wide), u"ab\u00E9\u0100");
        EXPECT_EQ(textOf(narrow), u"ab\u00E9");

        // Narrow units go into a wide buffer in place.
        String* more = wide->appendChars(make.shared, nullptr, "cd", 2, String::kWidth8);
        EXPECT_EQ(more->utf16Units(), wide->utf16Units());
        EXPECT_EQ(textOf(more), u"ab\u00E9\u0100cd");
    });
}

TEST_F(VmStringDeriveTest, InPlaceAppendsOfDependentStringsStartAtTheirOffset) {
    run([](const StringMaker& make) {
        String* owner = String::createDynamic(make.gc, "hello", 5, String::kWidth8, true, 16);
        String* tail = owner->substring(make.shared, 2, 5);
        String* extended = tail->append(make.shared, make.latin1("!?"));
        EXPECT_EQ(textOf(extended), u"llo!?");
        EXPECT_EQ(extended->getMaster(), owner);
        EXPECT_EQ(extended->latin1Units(), owner->latin1Units() + 2);
        // A substring ending before the used end cannot grow in place.
        String* head = owner->substring(make.shared, 0, 2);
        String* copy = head->append(make.shared, make.latin1("p!"));
        EXPECT_EQ(copy->kind(), String::kOwning);
        EXPECT_EQ(textOf(copy), u"hep!");
        EXPECT_EQ(textOf(extended), u"llo!?");
    });
}

TEST_F(VmStringDeriveTest, SubstringsOfAppendedTextAreNotSevenBitWhenItIsNot) {
    run([](const StringMaker& make) {
        String* owner = String::createDynamic(make.gc, "abc", 3, String::kWidth8, true, 16);
        String* appended = owner->appendChars(make.shared, nullptr, "\xE9", 1, String::kWidth8);
        ASSERT_EQ(appended->getMaster(), owner);
        String* tail = appended->substring(make.shared, 2, 4);
        EXPECT_EQ(textOf(tail), u"c\u00E9");
        EXPECT_FALSE(tail->isSevenBit());
        EXPECT_TRUE(owner->substring(make.shared, 0, 2)->isSevenBit());
    });
}

TEST_F(VmStringDeriveTest, StaticStringsAreNeverExtendedInPlace) {
    run([](const StringMaker& make) {
        static const char text[] = "static text";
        String* s = String::createLatin1(make.gc, make.shared, text, 6, String::kWidthAuto, true);
        String* longer = s->append(make.shared, make.latin1("!"));
        EXPECT_EQ(longer->kind(), String::kOwning);
        EXPECT_EQ(textOf(longer), u"static!");
        EXPECT_STREQ(text, "static text");
    });
}

TEST_F(VmStringDeriveTest, EmptySidesOfAConcatenation) {
    run([](const StringMaker& make) {
        String* empty = make.shared->empty();
        String* x = make.latin1("xyz");
        EXPECT_EQ(String::concatStrings(make.shared, empty, x), x);
        EXPECT_EQ(String::concatStrings(make.shared, nullptr, x), x);
        EXPECT_EQ(String::concatStrings(make.shared, x, empty), x);
        EXPECT_EQ(x->append(make.shared, nullptr), x);
        EXPECT_EQ(x->appendChars(make.shared, nullptr, "q", 0, String::kWidth8), x);
        EXPECT_EQ(empty->appendChars(make.shared, nullptr, "q", 1, String::kWidth8), make.shared->ascii('q'));
        EXPECT_EQ(textOf(String::concatStrings(make.shared, x, make.utf16(u"\u0100"))), u"xyz\u0100");
    });
}

struct ReplaceRangeCase {
    std::u16string text;
    int32_t start;
    int32_t end;
    std::u16string replacement;
    std::u16string expected;
};

TEST_F(VmStringDeriveTest, ReplaceRange) {
    const std::vector<ReplaceRangeCase> cases = {
        {u"hello world", 6, 11, u"there", u"hello there"},
        {u"hello world", 0, 5, u"", u" world"},
        {u"hello world", 5, 5, u",", u"hello, world"},
        {u"hello world", -3, 2, u"J", u"Jllo world"},
        {u"hello world", 9, 99, u"\u0100", u"hello wor\u0100"},
        {u"\u0100bc", 1, 2, u"x", u"\u0100xc"},
        {u"abc", 0, 3, u"", u""},
        {u"abc", 0, 2, u"", u"c"},
    };
    run([&](const StringMaker& make) {
        for (const ReplaceRangeCase& c : cases) {
            String* s = make.utf16(c.text.data(), int32_t(c.text.size()));
            String* replacement = make.utf16(c.replacement.data(), int32_t(c.replacement.size()));
            String* result = s->replaceRange(make.shared, c.start, c.end, replacement);
            EXPECT_EQ(textOf(result), c.expected) << c.start << " " << c.end;
        }
        // Seven-bit only when both sides are.
        EXPECT_TRUE(make.latin1("abcd")->replaceRange(make.shared, 1, 2, make.latin1("xy"))->isSevenBit());
        EXPECT_FALSE(make.latin1("abcd")->replaceRange(make.shared, 1, 2, make.latin1("\xE9"))->isSevenBit());
    });
}

struct CaseMapCase {
    std::u16string text;
    std::u16string upper;
    std::u16string lower;
    String::Width upperWidth;
};

TEST_F(VmStringDeriveTest, CaseMapping) {
    const auto w8 = String::kWidth8;
    const auto w16 = String::kWidth16;
    const std::vector<CaseMapCase> cases = {
        {u"Hello, World", u"HELLO, WORLD", u"hello, world", w8},
        {u"\u00FF", u"\u0178", u"\u00FF", w16},
        {u"\u00B5m", u"\u039CM", u"\u00B5m", w16},
        {u"stra\u00DFe", u"STRA\u00DFE", u"stra\u00DFe", w8},
        {u"\u00C9t\u00E9", u"\u00C9T\u00C9", u"\u00E9t\u00E9", w8},
        {u"\u03C3\u03C2\u03A3", u"\u03A3\u03A3\u03A3", u"\u03C3\u03C2\u03C3", w16},
        {u"\u0100\u0101 \u0416\u0436", u"\u0100\u0100 \u0416\u0416", u"\u0101\u0101 \u0436\u0436", w16},
    };
    run([&](const StringMaker& make) {
        for (const CaseMapCase& c : cases) {
            String* s = make.utf16(c.text.data(), int32_t(c.text.size()));
            String* upper = s->toUpperCase();
            String* lower = s->toLowerCase();
            EXPECT_EQ(textOf(upper), c.upper);
            EXPECT_EQ(textOf(lower), c.lower);
            EXPECT_EQ(upper->width(), c.upperWidth);
            // 16-bit text stays 16 bits wide.
            if (!s->is8Bit()) {
                EXPECT_EQ(lower->width(), String::kWidth16);
            }
        }
    });
}

TEST_F(VmStringDeriveTest, CaseMappingReturnsTheStringWhenNothingChanges) {
    run([](const StringMaker& make) {
        String* capitals = make.latin1("ABC 123");
        EXPECT_EQ(capitals->toUpperCase(), capitals);
        String* small = make.utf16(u"\u0101bc");
        EXPECT_EQ(small->toLowerCase(), small);
        String* empty = make.shared->empty();
        EXPECT_EQ(empty->toUpperCase(), empty);
        String* dependent = make.latin1("xxABCxx")->substring(make.shared, 2, 5);
        EXPECT_EQ(dependent->toUpperCase(), dependent);
        EXPECT_EQ(textOf(dependent->toLowerCase()), u"abc");
    });
}

}  // namespace
}  // namespace Nerith::testing
