// Creation of strings from 8-bit, UTF-16 and UTF-8 text: the width chosen,
// the storage kind, the shared strings, and malformed input.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/VMPI.h"
#include "tests/vm/support/VmTestSupport.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class VmStringCreateTest : public VmStringTest {};

TEST_F(VmStringCreateTest, Latin1TextIsCopiedEightBitsWide) {
    run([](const StringMaker& make) {
        const char text[] = "caf\xE9";
        String* s = make.latin1(text);
        EXPECT_EQ(textOf(s), u"caf\u00E9");
        EXPECT_EQ(s->width(), String::kWidth8);
        EXPECT_EQ(s->kind(), String::kOwning);
        EXPECT_NE(s->rawUnits(), static_cast<const void*>(text));
        EXPECT_FALSE(s->isSevenBit());
        EXPECT_TRUE(make.latin1("plain")->isSevenBit());
        // An explicit length takes embedded NULs.
        EXPECT_EQ(textOf(make.latin1("a\0b", 3)), std::u16string(u"a\0b", 3));
    });
}

TEST_F(VmStringCreateTest, StaticLatin1PointsAtTheCallersText) {
    run([](const StringMaker& make) {
        static const char text[] = "constant";
        String* s = String::createLatin1(make.gc, make.shared, text, -1, String::kWidthAuto, true);
        EXPECT_EQ(s->kind(), String::kStatic);
        EXPECT_EQ(s->rawUnits(), static_cast<const void*>(text));
        EXPECT_FALSE(s->isSevenBit());
        EXPECT_EQ(textOf(s), u"constant");
    });
}

TEST_F(VmStringCreateTest, Latin1WithWidthOneIsWidened) {
    run([](const StringMaker& make) {
        String* s = String::createLatin1(make.gc, make.shared, "\xE9t\xE9", -1, String::kWidth16);
        EXPECT_EQ(s->width(), String::kWidth16);
        EXPECT_EQ(s->kind(), String::kOwning);
        EXPECT_EQ(textOf(s), u"\u00E9t\u00E9");
    });
}

TEST_F(VmStringCreateTest, EmptyAndOneAsciiUnitResultsAreShared) {
    run([](const StringMaker& make) {
        const SharedStrings& shared = *make.shared;
        EXPECT_EQ(make.latin1(""), shared.empty());
        EXPECT_EQ(make.latin1(nullptr), shared.empty());
        EXPECT_EQ(make.latin1("A"), shared.ascii('A'));
        EXPECT_EQ(make.utf16(u""), shared.empty());
        EXPECT_EQ(make.utf16(u"z"), shared.ascii('z'));
        EXPECT_EQ(make.utf8(""), shared.empty());
        EXPECT_EQ(make.utf8("\x7F"), shared.ascii(0x7F));
        // Not ASCII, or not 8-bit storage: made afresh.
        EXPECT_EQ(make.latin1("\xE9")->kind(), String::kOwning);
        EXPECT_EQ(make.utf8("\xC3\xA9")->kind(), String::kOwning);
        String* wide = String::createUTF16(make.gc, make.shared, u"z", -1, String::kWidth16);
        EXPECT_NE(wide, shared.ascii('z'));
        EXPECT_EQ(textOf(wide), u"z");
    });
}

TEST_F(VmStringCreateTest, WithoutSharedStringsEveryResultIsNew) {
    run([](const StringMaker& make) {
        String* a = String::createLatin1(make.gc, nullptr, "A");
        String* b = String::createLatin1(make.gc, nullptr, "A");
        EXPECT_NE(a, b);
        EXPECT_TRUE(a->equals(b));
        String* empty = String::createUTF8(make.gc, nullptr, "");
        EXPECT_EQ(empty->length(), 0);
    });
}

TEST_F(VmStringCreateTest, SharedStringsAreStaticSevenBitText) {
    run([](const StringMaker& make) {
        const SharedStrings& shared = *make.shared;
        EXPECT_EQ(shared.empty()->length(), 0);
        for (uint32_t unit = 0; unit < 128; unit++) {
            String* s = shared.ascii(unit);
            ASSERT_EQ(s->length(), 1);
            EXPECT_EQ(s->charAt(0), unit);
            EXPECT_EQ(s->kind(), String::kStatic);
            EXPECT_TRUE(s->isSevenBit());
        }
        EXPECT_EQ(shared.find(2, 'a'), nullptr);
        EXPECT_EQ(shared.find(1, 0xE9), nullptr);
    });
}

TEST_F(VmStringCreateTest, SharedStringsSurviveCollectionsAndReaps) {
    run([](const StringMaker& make) {
        String* a = make.shared->ascii('a');
        make.gc->collect(false);
        make.gc->collect(false);
        EXPECT_EQ(a->refCount(), 1u);
        EXPECT_EQ(textOf(make.shared->ascii('a')), u"a");
        EXPECT_EQ(textOf(make.latin1("q")), u"q");
    });
}

struct Utf16Case {
    const char* name;
    std::u16string text;
    String::Width requested;
    bool strict;
    bool refused;
    String::Width width;
    bool sevenBit;
};

TEST_F(VmStringCreateTest, Utf16WidthSelection) {
    const auto w8 = String::kWidth8;
    const auto w16 = String::kWidth16;
    const auto automatic = String::kWidthAuto;
    const std::vector<Utf16Case> cases = {
        {"ascii", u"abc", automatic, false, false, w8, true},
        {"latin1", u"ab\u00E9", automatic, false, false, w8, false},
        {"wide unit", u"a\u0100", automatic, false, false, w16, false},
        {"latin1 asked narrow", u"\u00E9t\u00E9", w8, false, false, w8, false},
        {"wide asked narrow", u"a\u0100", w8, false, true, w8, false},
        {"ascii asked wide", u"abc", w16, false, false, w16, false},
        {"pair", u"a\U0001F600", automatic, true, false, w16, false},
        {"pair asked narrow", u"\U0001F600", w8, false, true, w8, false},
        {"lone trail", std::u16string(1, char16_t(0xDC00)), automatic, true, false, w16, false},
        {"lone lead before ascii, lenient", std::u16string({char16_t(0xD800), u'A'}), automatic, false, false,
         w16, false},
        {"lone lead before ascii, strict", std::u16string({char16_t(0xD800), u'A'}), automatic, true, true,
         w8, false},
        {"lead at the end, lenient", std::u16string({u'A', char16_t(0xD800)}), automatic, false, false, w16,
         false},
        {"lead at the end, strict", std::u16string({u'A', char16_t(0xD800)}), automatic, true, true, w8,
         false},
        {"two leads, strict", std::u16string({char16_t(0xD800), char16_t(0xD801), char16_t(0xDC00)}),
         automatic, true, true, w8, false},
    };
    run([&](const StringMaker& make) {
        for (const Utf16Case& c : cases) {
            SCOPED_TRACE(c.name);
            String* s = String::createUTF16(make.gc, make.shared, c.text.data(), int32_t(c.text.size()),
                                            c.requested, false, c.strict);
            if (c.refused) {
                EXPECT_EQ(s, nullptr);
                continue;
            }
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(textOf(s), c.text);
            EXPECT_EQ(s->width(), c.width);
            EXPECT_EQ(s->isSevenBit(), c.sevenBit);
        }
    });
}

TEST_F(VmStringCreateTest, StaticUtf16PointsAtTheCallersUnitsOnlyWhenWide) {
    run([](const StringMaker& make) {
        static const char16_t wideText[] = u"\u0100bc";
        static const char16_t narrowText[] = u"abc";
        String* wide = String::createUTF16(make.gc, make.shared, wideText, -1, String::kWidthAuto, true);
        EXPECT_EQ(wide->kind(), String::kStatic);
        EXPECT_EQ(wide->rawUnits(), static_cast<const void*>(wideText));
        String* narrow = String::createUTF16(make.gc, make.shared, narrowText, -1, String::kWidthAuto, true);
        EXPECT_EQ(narrow->kind(), String::kOwning);
        EXPECT_EQ(narrow->width(), String::kWidth8);
        EXPECT_EQ(textOf(narrow), u"abc");
    });
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool strict;
    std::optional<std::u16string> units;  // none: refused
    String::Width width;
};

TEST_F(VmStringCreateTest, Utf8Decoding) {
    const auto w8 = String::kWidth8;
    const auto w16 = String::kWidth16;
    const std::vector<Utf8Case> cases = {
        {"ascii", "abc", true, u"abc", w8},
        {"two bytes to latin1", "\xC3\xA9", true, u"\u00E9", w8},
        {"U+00FF needs 16 bits", "\xC3\xBF", true, u"\u00FF", w16},
        {"two bytes beyond latin1", "\xC4\x80", true, u"\u0100", w16},
        {"three bytes", "\xE2\x82\xAC", true, u"\u20AC", w16},
        {"four bytes", "\xF0\x9F\x98\x80", true, u"\U0001F600", w16},
        {"mixed", "a\xC3\xA9\xF0\x9F\x98\x80", true, u"a\u00E9\U0001F600", w16},
        {"encoded surrogate", "\xED\xA0\x80", true, std::u16string(1, char16_t(0xD800)), w16},
        {"lone continuation, strict", "\x80", true, std::nullopt, w8},
        {"lone continuation, lenient", "\x80", false, u"\u0080", w8},
        {"overlong two bytes, strict", "\xC0\x80", true, std::nullopt, w8},
        {"overlong two bytes, lenient", std::string("\xC0\x80", 2), false, u"\u00C0\u0080", w8},
        {"overlong three bytes, lenient", "\xE0\x80\x80", false, u"\u00E0\u0080\u0080", w8},
        {"cut two bytes, lenient", "a\xC3", false, u"a\u00C3", w8},
        {"cut four bytes, strict", "\xF0\x9F\x98", true, std::nullopt, w8},
        {"cut four bytes, lenient", "\xF0\x9F\x98", false, u"\u00F0\u009F\u0098", w8},
        {"bad byte before a wide character, lenient", "\xC3(\xE2\x82\xAC", false, u"\u00C3(\u20AC", w16},
        {"five-byte form, strict", "\xF8\x88\x80\x80\x80", true, std::nullopt, w8},
        {"five-byte form, lenient", "\xF8\x88\x80\x80\x80", false, u"\u00F8\u0088\u0080\u0080\u0080", w8},
    };
    run([&](const StringMaker& make) {
        for (const Utf8Case& c : cases) {
            SCOPED_TRACE(c.name);
            String* s = make.utf8(c.bytes.data(), int32_t(c.bytes.size()), c.strict);
            if (!c.units) {
                EXPECT_EQ(s, nullptr);
                continue;
            }
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(textOf(s), *c.units);
            EXPECT_EQ(s->width(), c.width);
        }
    });
}

TEST_F(VmStringCreateTest, Utf8RequestedWidths) {
    run([](const StringMaker& make) {
        EXPECT_EQ(String::createUTF8(make.gc, make.shared, "\xC3\xBF", -1, String::kWidth8), nullptr);
        String* narrow = String::createUTF8(make.gc, make.shared, "\xC3\xA9t\xC3\xA9", -1, String::kWidth8);
        ASSERT_NE(narrow, nullptr);
        EXPECT_EQ(textOf(narrow), u"\u00E9t\u00E9");
        String* wide = String::createUTF8(make.gc, make.shared, "abc", -1, String::kWidth16);
        EXPECT_EQ(wide->width(), String::kWidth16);
        EXPECT_EQ(textOf(wide), u"abc");
        // Strict decoding into 16 bits refuses what the converter refuses.
        EXPECT_EQ(String::createUTF8(make.gc, make.shared, "ab\x80", -1, String::kWidth16, false, true),
                  nullptr);
    });
}

TEST_F(VmStringCreateTest, StaticUtf8PointsAtTheCallersBytesOnlyForAscii) {
    run([](const StringMaker& make) {
        static const char ascii[] = "plain text";
        static const char accented[] = "caf\xC3\xA9";
        String* a = String::createUTF8(make.gc, make.shared, ascii, -1, String::kWidthAuto, true);
        EXPECT_EQ(a->kind(), String::kStatic);
        EXPECT_EQ(a->rawUnits(), static_cast<const void*>(ascii));
        EXPECT_TRUE(a->isSevenBit());
        String* b = String::createUTF8(make.gc, make.shared, accented, -1, String::kWidthAuto, true);
        EXPECT_EQ(b->kind(), String::kOwning);
        EXPECT_EQ(textOf(b), u"caf\u00E9");
        EXPECT_FALSE(b->isSevenBit());
    });
}

TEST_F(VmStringCreateTest, DynamicStringsKeepTheSlackTheyAskFor) {
    run([](const StringMaker& make) {
        String* s = String::createDynamic(make.gc, "abc", 3, String::kWidth8, true, 100);
        EXPECT_EQ(textOf(s), u"abc");
        EXPECT_TRUE(s->isSevenBit());
        EXPECT_GE(s->charsLeft(), 100);
        // The slack is what the block really holds beyond the text.
        EXPECT_EQ(size_t(s->length() + s->charsLeft()), TXgc::GC::itemSize(s->rawUnits()));
        String* wide = String::createDynamic(make.gc, u"xy", 2, String::kWidth16, true, 5);
        EXPECT_FALSE(wide->isSevenBit());
        EXPECT_EQ(size_t(wide->length() + wide->charsLeft()) * 2, TXgc::GC::itemSize(wide->rawUnits()));
    });
}

// Lengths and sizes that do not fit a positive 32-bit integer take the
// heap's too-large abort, caught by the entry frame; the heap is gone
// afterwards, so each case runs in a child process.
TEST(VmStringDeathTest, SizesBeyondThirtyTwoBitsAbort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int32_t length;
        int32_t extra;
        String::Width width;
    };
    const Case cases[] = {
        {INT32_MAX - 1, 2, String::kWidth8},  // units
        {0x40000000, 0, String::kWidth16},    // bytes
        {-1, 0, String::kWidth8},
        {1, -1, String::kWidth8},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                vmpiSetLogHook([](const char* text) { fputs(text, stderr); });
                TXgc::GCHeap::initEntryLock();
                TXgc::GCHeap::init(TXgc::testing::testHeapSettings());
                bool reachedAfter = false;
                const bool completed = TXgc::testing::runWithGC([&](GC& gc) {
                    String::createDynamic(&gc, nullptr, c.length, c.width, false, c.extra);
                    reachedAfter = true;
                });
                _exit(!completed && !reachedAfter ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            "Implementation limit exceeded: attempting to allocate too-large object")
            << c.length << " + " << c.extra << " units of width " << c.width;
    }
}

}  // namespace
}  // namespace Nerith::testing
