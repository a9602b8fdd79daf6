#include "player/util/StringRep16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "memory/SystemMalloc.h"
#include "player/util/UTF16Buffer.h"
#include "player/util/ZarvoString16.h"
#include "tests/player/util/StringRep16TestHost.h"
#include "tests/vm/support/VmTestSupport.h"

namespace {

using player_testing::TestRecordHost;

std::u16string unitsOf(StringRep16* record) {
    return std::u16string(record->getUTF16(), size_t(record->length()));
}

std::string takeBytes(char* text) {
    std::string result = text != nullptr ? text : "<null>";
    TXgc::systemFree(text);
    return result;
}

class StringRep16Test : public TXgc::testing::GCTest {
protected:
    template <class Body>
    void run(Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            TestRecordHost host(gc);
            body(host);
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

TEST_F(StringRep16Test, ConcatenationChainsAndFlattensOnce) {
    run([](TestRecordHost& host) {
        ZarvoString16 text(StringRep16::fromCString(host, "ab", 9));
        const ZarvoString16 cd(StringRep16::fromCString(host, "cd", 9));
        const ZarvoString16 ef(StringRep16::fromCString(host, "ef", 9));
        StringRep16::concat(text, cd);
        StringRep16::concat(text, ef);
        StringRep16* record = text.record();
        EXPECT_EQ(record->length(), 6);
        EXPECT_FALSE(record->isFlat());
        const char16_t* units = record->getUTF16();
        EXPECT_TRUE(record->isFlat());
        EXPECT_EQ(std::u16string(units), u"abcdef");
        // Reading again uses the same buffer.
        EXPECT_EQ(record->getUTF16(), units);
        // The right-hand texts were shared, not copied, and are unchanged.
        EXPECT_EQ(unitsOf(cd.record()), u"cd");

        ZarvoString16 empty(host.emptyRecord());
        StringRep16::concat(empty, cd);
        EXPECT_EQ(empty.record(), cd.record());
        ZarvoString16 same(cd);
        StringRep16::concat(same, ZarvoString16(host.emptyRecord()));
        EXPECT_EQ(same.record(), cd.record());
    });
}

TEST_F(StringRep16Test, ALongChainSurvivesCollections) {
    run([](TestRecordHost& host) {
        ZarvoString16 text(host.emptyRecord());
        std::u16string expected;
        for (int i = 0; i < 200; i++) {
            const char piece[] = {char('a' + i % 26), 0};
            StringRep16::concat(text, ZarvoString16(StringRep16::fromCString(host, piece, 9)));
            expected += char16_t(piece[0]);
        }
        TXgc::testing::scrubStack();
        EXPECT_EQ(unitsOf(text.record()), expected);
    });
}

TEST_F(StringRep16Test, RecordsFromEightBitText) {
    run([](TestRecordHost& host) {
        StringRep16* modern = StringRep16::fromCString(host, "a\xC3\xA9\xF0\x9F\x98\x80", 6);
        EXPECT_EQ(unitsOf(modern), u"a\u00E9\xD83D\xDE00");
        EXPECT_FALSE(modern->isLegacy());
        // Legacy text is packed, not decoded.
        StringRep16* legacy = StringRep16::fromCString(host, "a\xC3\xA9", 5);
        EXPECT_EQ(unitsOf(legacy), u"a\u00C3\u00A9");
        EXPECT_TRUE(legacy->isLegacy());
        // A cut sequence ends the text.
        EXPECT_EQ(unitsOf(StringRep16::fromCString(host, "ab\xE2\x82", 9)), u"ab");
        EXPECT_EQ(StringRep16::fromCString(host, "\xE2\x82", 9), host.emptyRecord());
        EXPECT_EQ(StringRep16::fromCString(host, "", 9), host.emptyRecord());
        EXPECT_EQ(StringRep16::fromCString(host, nullptr, 9), host.emptyRecord());
        // Past the work area on the stack.
        const std::string longText(300, 'x');
        EXPECT_EQ(StringRep16::fromCString(host, (longText + "\xC3\xA9").c_str(), 9)->length(), 301);

        EXPECT_EQ(unitsOf(StringRep16::fromUTF16N(host, u"abcdef", 3, 9)), u"abc");
        EXPECT_EQ(unitsOf(StringRep16::fromUTF16(host, u"abc", 5)), u"abc");
        EXPECT_TRUE(StringRep16::fromUTF16(host, u"abc", 5)->isLegacy());
        EXPECT_EQ(StringRep16::fromUTF16(host, u"", 9), host.emptyRecord());
    });
}

TEST_F(StringRep16Test, LegacyAndModernTextsAreEqualOnlyOnAscii) {
    run([](TestRecordHost& host) {
        StringRep16* legacyAscii = StringRep16::fromCString(host, "abc", 5);
        StringRep16* modernAscii = StringRep16::fromCString(host, "abc", 9);
        StringRep16* legacyLatin = StringRep16::fromUTF16(host, u"\u00E9", 5);
        StringRep16* modernLatin = StringRep16::fromUTF16(host, u"\u00E9", 9);
        StringRep16* empty = host.emptyRecord();
        EXPECT_EQ(StringRep16::compare(legacyAscii, modernAscii), 0);
        EXPECT_EQ(StringRep16::compare(legacyLatin, modernLatin), 1);
        EXPECT_EQ(StringRep16::compare(modernLatin, StringRep16::fromUTF16(host, u"\u00E9", 9)), 0);
        EXPECT_LT(StringRep16::compare(modernAscii, StringRep16::fromCString(host, "abd", 9)), 0);
        EXPECT_EQ(StringRep16::compare(modernAscii, nullptr), 3);
        EXPECT_EQ(StringRep16::compare(empty, nullptr), 0);
        EXPECT_EQ(StringRep16::compare(empty, modernAscii), 1);
        EXPECT_EQ(StringRep16::compare(modernAscii, empty), -1);
        EXPECT_EQ(StringRep16::compare(empty, empty), 0);

        EXPECT_EQ(StringRep16::compareUTF16(modernAscii, modernAscii->getUTF16(), false), 0);
        EXPECT_EQ(StringRep16::compareUTF16(modernAscii, nullptr, false), -1);
        EXPECT_EQ(StringRep16::compareUTF16(modernAscii, u"abc", true), 0);
        EXPECT_EQ(StringRep16::compareUTF16(modernLatin, u"\u00E9", true), 1);
        EXPECT_EQ(StringRep16::compareUTF16(modernAscii, u"", false), -1);
        EXPECT_EQ(StringRep16::compareUTF16(empty, u"a", false), 1);
        EXPECT_EQ(StringRep16::compareUTF16(empty, u"", false), 0);
        EXPECT_TRUE(ZarvoString16(legacyAscii).equals(ZarvoString16(modernAscii)));
    });
}

TEST_F(StringRep16Test, CharacterCodesPastTheEnd) {
    run([](TestRecordHost& host) {
        StringRep16* legacy = StringRep16::fromCString(host, "ab", 5);
        StringRep16* modern = StringRep16::fromCString(host, "ab", 9);
        EXPECT_EQ(legacy->charCodeAt(2), 0);
        EXPECT_TRUE(std::isnan(modern->charCodeAt(2)));
        EXPECT_TRUE(std::isnan(legacy->charCodeAt(-1)));
        EXPECT_EQ(modern->charCodeAt(1), 'b');
        EXPECT_EQ(ZarvoString16(modern).charCodeAt(0), 'a');
    });
}

TEST_F(StringRep16Test, EightBitCopies) {
    run([](TestRecordHost& host) {
        StringRep16* modern = StringRep16::fromUTF16(host, u"a\u00E9", 9);
        EXPECT_EQ(takeBytes(modern->toUTF8Copy()), "a\xC3\xA9");
        EXPECT_EQ(takeBytes(modern->toUTF8Copy()), "a\xC3\xA9");
        EXPECT_EQ(takeBytes(modern->toCStringCopy()), "a\xC3\xA9");
        StringRep16* legacy = StringRep16::fromCString(host, "a\x8E", 5);
        EXPECT_EQ(takeBytes(legacy->toCStringCopy()), "a\x8E");
        EXPECT_EQ(host.emptyRecord()->toUTF8Copy(), nullptr);
        EXPECT_EQ(host.emptyRecord()->toCStringCopy(), nullptr);
    });
}

TEST_F(StringRep16Test, CaseMappingAndFolding) {
    run([](TestRecordHost& host) {
        const ZarvoString16 mixed(StringRep16::fromUTF16(host, u"AbC\u00C9", 5));
        const ZarvoString16 lower = mixed.toLowerCase();
        EXPECT_EQ(unitsOf(lower.record()), u"abc\u00E9");
        EXPECT_TRUE(lower.record()->isLegacy());
        EXPECT_EQ(unitsOf(mixed.toUpperCase().record()), u"ABC\u00C9");
        EXPECT_EQ(unitsOf(mixed.record()), u"AbC\u00C9");
        const ZarvoString16 empty(host.emptyRecord());
        EXPECT_EQ(empty.toLowerCase().record(), host.emptyRecord());

        StringRep16* plain = StringRep16::fromCString(host, "name", 9);
        plain->internLowerCase(host);
        EXPECT_EQ(plain->folded(), plain);
        EXPECT_EQ(host.nameCount(), 0u);

        StringRep16* upper = StringRep16::fromCString(host, "NaMe", 9);
        upper->internLowerCase(host);
        StringRep16* other = StringRep16::fromCString(host, "NAME", 9);
        other->internLowerCase(host);
        ASSERT_NE(upper->folded(), nullptr);
        EXPECT_EQ(upper->folded(), other->folded());
        EXPECT_EQ(upper->folded()->folded(), upper->folded());
        EXPECT_EQ(unitsOf(upper->folded()), u"name");
        EXPECT_EQ(host.nameCount(), 1u);
    });
}

TEST_F(StringRep16Test, Substrings) {
    run([](TestRecordHost& host) {
        const ZarvoString16 text(StringRep16::fromCString(host, "hello/world", 9));
        EXPECT_EQ(unitsOf(text.substring(host, 6, -1).record()), u"world");
        EXPECT_EQ(unitsOf(text.substring(host, 0, 5).record()), u"hello");
        EXPECT_EQ(unitsOf(text.substring(host, 6, 99).record()), u"world");
        EXPECT_EQ(text.substring(host, 3, 3).record(), host.emptyRecord());
        EXPECT_EQ(text.substring(host, 11, -1).record(), host.emptyRecord());
        EXPECT_EQ(text.substring(host, 5, 2).record(), host.emptyRecord());
        EXPECT_EQ(text.substring(host, -2, 3).record(), host.emptyRecord());

        const ZarvoString16 world(StringRep16::fromCString(host, "world", 9));
        const ZarvoString16 empty(host.emptyRecord());
        EXPECT_TRUE(text.substringEquals(6, -1, world));
        EXPECT_TRUE(text.substringEquals(6, 11, world));
        EXPECT_FALSE(text.substringEquals(5, -1, world));
        EXPECT_TRUE(text.substringEquals(4, 4, empty));
        EXPECT_FALSE(text.substringEquals(4, 4, world));
        const ZarvoString16 legacyWorld(StringRep16::fromCString(host, "world", 5));
        EXPECT_TRUE(text.substringEquals(6, -1, legacyWorld));
    });
}

TEST_F(StringRep16Test, PrefixAndUnitSearch) {
    run([](TestRecordHost& host) {
        const ZarvoString16 text(StringRep16::fromCString(host, "_level0", 9));
        EXPECT_TRUE(text.matchesAsciiPrefix("_level"));
        EXPECT_TRUE(text.matchesAsciiPrefix("_level0/extra"));
        EXPECT_FALSE(text.matchesAsciiPrefix("_root"));
        const ZarvoString16 latin(StringRep16::fromUTF16(host, u"\u00E9", 9));
        EXPECT_FALSE(latin.matchesAsciiPrefix("\xE9"));

        const ZarvoString16 path(StringRep16::fromCString(host, "a/b", 9));
        const ZarvoString16 trailing(StringRep16::fromCString(host, "ab/", 9));
        EXPECT_EQ(path.distanceToUnit(u'/', 0), 1);
        EXPECT_EQ(trailing.distanceToUnit(u'/', 0), -1);
        EXPECT_EQ(path.distanceToUnit(u'x', 0), -1);
        EXPECT_EQ(path.distanceToUnit(u'/', 2), -1);
        EXPECT_EQ(path.distanceToUnit(u'/', -1), -1);
    });
}

TEST_F(StringRep16Test, UnitBuffer) {
    run([](TestRecordHost& host) {
        UTF16Buffer buffer(0);
        EXPECT_EQ(*buffer.push(u'a'), u'a');
        buffer.push(u'b');
        EXPECT_EQ(buffer.count(), 2);
        const ZarvoString16 text(StringRep16::fromCString(host, "cdefgh", 9));
        EXPECT_EQ(buffer.appendString16(text), 8);
        EXPECT_EQ(std::u16string(buffer.units(), 8), u"abcdefgh");
        EXPECT_GT(buffer.capacity(), 8);
        buffer.reserve(4);
        EXPECT_EQ(buffer.count(), 4);
    });
}

class StringRep16VmTest : public Nerith::testing::VmStringTest {};

TEST_F(StringRep16VmTest, RecordsOfVmStrings) {
    run([](const Nerith::testing::StringMaker& make) {
        TestRecordHost host(*make.gc);
        // The caller keeps the string reachable while its units are copied,
        // as a native's argument is: a local read after the copy.
        Nerith::String* const text = make.utf16(u"a\u20AC");
        StringRep16* record = StringRep16::fromVmString(host, text);
        EXPECT_EQ(unitsOf(record), u"a\u20AC");
        EXPECT_EQ(Nerith::testing::textOf(text), u"a\u20AC");
        EXPECT_FALSE(record->isLegacy());
        EXPECT_EQ(StringRep16::fromVmString(host, nullptr), host.emptyRecord());
    });
}

}  // namespace
