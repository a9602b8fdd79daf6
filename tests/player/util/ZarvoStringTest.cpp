#include "player/util/ZarvoString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "memory/SystemMalloc.h"
#include "tests/vm/support/VmTestSupport.h"

namespace {

std::string textOfZarvo(const ZarvoString& s) {
    return s.c_str() != nullptr ? std::string(s.c_str()) : std::string("<cleared>");
}

TEST(ZarvoString, ClearedEmptyAndOwnedStates) {
    ZarvoString s;
    EXPECT_EQ(s.c_str(), nullptr);
    EXPECT_EQ(s.capacity(), 0);

    s.assign("");
    ASSERT_NE(s.c_str(), nullptr);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.capacity(), 1);

    // The shared empty text never suffices for a byte.
    s.appendChar('x');
    EXPECT_EQ(s.capacity(), 257);
    EXPECT_STREQ(s.c_str(), "x");

    s.clear();
    EXPECT_EQ(s.c_str(), nullptr);
    EXPECT_EQ(s.length(), 0);
}

TEST(ZarvoString, GrowthAddsFixedRoomWhenSmallAndHalfWhenLarge) {
    ZarvoString large(1024);
    const std::string bytes(1023, 'a');
    large.assignBytes(bytes.c_str(), 1023);
    EXPECT_EQ(large.capacity(), 1024);
    large.appendChar('b');
    EXPECT_EQ(large.capacity(), 1023 + 1 + 512);
    EXPECT_EQ(large.length(), 1024);

    ZarvoString small;
    small.appendBytes("abc", 3);
    EXPECT_EQ(small.capacity(), 3 + 257);

    ZarvoString big(2000);
    big.assignBytes(bytes.c_str(), 1023);
    big.appendBytes(bytes.c_str(), 1000);
    EXPECT_EQ(big.capacity(), 1023 + 1000 + 1000 + 1);
}

TEST(ZarvoString, AssignBytesCountsUpToTheFirstNul) {
    struct Case {
        const char* text;
        int32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", -1, "abc"}, {"abc", -7, "abc"}, {"abc", 2, "ab"}, {"abc", 9, "abc"},
        {"a\0b", 3, "a"},   {"abc", 0, ""},     {nullptr, 3, ""},
    };
    for (const Case& c : cases) {
        ZarvoString s;
        s.assignBytes(c.text, c.count);
        EXPECT_STREQ(s.c_str(), c.expected) << c.count;
        EXPECT_EQ(s.length(), int32_t(strlen(c.expected)));
    }
}

TEST(ZarvoString, AssignReusesTheBufferAndTakesTextFromItself) {
    ZarvoString s("hello world");
    const int32_t capacity = s.capacity();
    s.assignBytes(s.c_str() + 6, -1);
    EXPECT_STREQ(s.c_str(), "world");
    EXPECT_EQ(s.capacity(), capacity);
    s.appendBytes(s.c_str(), 5);
    EXPECT_STREQ(s.c_str(), "worldworld");
    // Growing while the source is the string's own text.
    for (int i = 0; i < 6; i++)
        s.appendBytes(s.c_str(), s.length());
    EXPECT_EQ(s.length(), 640);
    EXPECT_EQ(std::string(s.c_str()).find("worldworldworld"), 0u);
}

TEST(ZarvoString, CopiesOwnTheirBytes) {
    ZarvoString a("text");
    ZarvoString b(a);
    ZarvoString c;
    c = a;
    EXPECT_NE(b.c_str(), a.c_str());
    EXPECT_STREQ(b.c_str(), "text");
    EXPECT_STREQ(c.c_str(), "text");
    const ZarvoString& itself = c;
    c = itself;
    EXPECT_STREQ(c.c_str(), "text");
    ZarvoString cleared;
    c = cleared;
    EXPECT_EQ(c.c_str(), nullptr);
}

TEST(ZarvoString, AppendIntInEveryRadix) {
    struct Case {
        int32_t value;
        int radix;
        const char* expected;
    };
    const Case cases[] = {
        {-255, 16, "ffffff01"},
        {-255, 10, "-255"},
        {INT32_MIN, 10, "-2147483648"},
        {0, 2, "0"},
        {255, 36, "73"},
        {5, 2, "101"},
        {7, 1, ""},
        {7, 37, ""},
    };
    for (const Case& c : cases) {
        ZarvoString s;
        s.appendInt(c.value, c.radix);
        EXPECT_EQ(textOfZarvo(s), c.radix == 1 || c.radix == 37 ? "<cleared>" : c.expected)
            << c.value << " radix " << c.radix;
    }
}

TEST(ZarvoString, PaddedAndFixedWidthAppends) {
    ZarvoString s;
    s.appendIntPadded(7, 2);
    s.appendChar(' ');
    s.appendIntPadded(123, 2);
    s.appendChar(' ');
    s.appendIntPadded(-5, 3);
    s.appendChar(' ');
    s.appendCode3("USDX");
    s.appendChar(' ');
    s.appendHexByte(0xAF);
    s.appendChar(' ');
    s.appendNumber(0.1);
    s.appendChar(' ');
    s.appendNumber(1e21);
    EXPECT_STREQ(s.c_str(), "07 123 0-5 USD AF 0.1 1e+21");
}

TEST(ZarvoString, Queries) {
    ZarvoString s("Ab\xE9z");
    EXPECT_EQ(s.charCodeAt(2), -23);
    EXPECT_EQ(s.charCodeAt(0), 'A');
    EXPECT_TRUE(std::isnan(s.charCodeAt(4)));
    EXPECT_TRUE(std::isnan(s.charCodeAt(-1)));

    s.toUpperCase();
    EXPECT_STREQ(s.c_str(), "AB\xE9Z");
    s.toLowerCase();
    EXPECT_STREQ(s.c_str(), "ab\xE9z");

    EXPECT_STREQ(s.substring(0, -1).c_str(), "ab\xE9z");
    EXPECT_STREQ(s.substring(1, 2).c_str(), "b\xE9");
    EXPECT_EQ(s.substring(3, 2).c_str(), nullptr);
    EXPECT_EQ(s.substring(-1, 2).c_str(), nullptr);
    EXPECT_EQ(s.substring(0, 4).c_str(), nullptr);

    s.truncate(-1);
    EXPECT_EQ(s.length(), 4);
    s.truncate(2);
    EXPECT_STREQ(s.c_str(), "ab");
    s.truncate(5);
    EXPECT_STREQ(s.c_str(), "ab");
}

TEST(ZarvoString, ToIntReadsTheLeadingNumber) {
    const std::pair<const char*, int32_t> cases[] = {
        {"-12ab", -12}, {"42", 42}, {"x1", 0}, {"-", 0}, {"", 0}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ZarvoString(text).toInt(), value) << text;
    }
    EXPECT_EQ(ZarvoString().toInt(), 0);
}

TEST(ZarvoString, EqualityAndOrder) {
    const ZarvoString cleared;
    const ZarvoString otherCleared;
    const ZarvoString empty("");
    const ZarvoString a("a");
    const ZarvoString b("b");
    EXPECT_TRUE(cleared.equals(otherCleared));
    EXPECT_FALSE(cleared.equals(empty));
    EXPECT_TRUE(a.equals(ZarvoString("a")));
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(cleared.equalsCString(nullptr));
    EXPECT_TRUE(a.equalsCString("a"));
    EXPECT_FALSE(a.equalsCString(nullptr));
    EXPECT_TRUE(a.lessThan(b));
    EXPECT_FALSE(b.lessThan(a));
    EXPECT_FALSE(a.lessThan(a));
    EXPECT_TRUE(cleared.lessThan(a));
    EXPECT_FALSE(a.lessThan(cleared));
}

TEST(ZarvoString, HexAndRegexEscapes) {
    ZarvoString s;
    const uint8_t bytes[] = {0x00, 0xAB, 0x7F};
    s.assignHex(bytes, 3);
    EXPECT_STREQ(s.c_str(), "00ab7f");

    EXPECT_EQ(s.assignRegexEscaped("a.b_9\n\xE9 ", 8), 1);
    EXPECT_STREQ(s.c_str(), "a\\.b_9\\x0A\\xE9\\ ");
    EXPECT_EQ(s.assignRegexEscaped("x", 0), 1);
    EXPECT_EQ(s.c_str(), nullptr);
    EXPECT_EQ(s.assignRegexEscaped(nullptr, 3), -1);
}

TEST(ZarvoString, UrlEncodeCopyEncodesWholeSequences) {
    struct Case {
        const char* text;
        bool strict;
        const char* expected;
    };
    const Case cases[] = {
        {"\xC3\xA9 a/b", false, "%C3%A9 a/b"},
        {"\xC3\xA9 a/b-.", true, "%C3%A9%20a%2Fb-."},
        // A sequence cut by the end is encoded as far as the text goes.
        {"a\xE2\x82", false, "a%E2%82"},
    };
    for (const Case& c : cases) {
        char* encoded = ZarvoString(c.text).urlEncodeCopy(c.strict);
        EXPECT_STREQ(encoded, c.expected);
        TXgc::systemFree(encoded);
    }
    EXPECT_EQ(ZarvoString("").urlEncodeCopy(false), nullptr);
}

class ZarvoStringVmTest : public Nerith::testing::VmStringTest {};

TEST_F(ZarvoStringVmTest, VmStringsAssignTheirUtf8) {
    run([](const Nerith::testing::StringMaker& make) {
        ZarvoString s(make.utf16(u"a\u00E9"));
        EXPECT_STREQ(s.c_str(), "a\xC3\xA9");
        s.assignVmString(nullptr);
        EXPECT_STREQ(s.c_str(), "");
        EXPECT_EQ(s.capacity(), 1);
    });
}

}  // namespace

namespace {

TEST(ZarvoStringUrlEncoded, LettersAndDigitsStayEverythingElseIsEncoded) {
    struct Case {
        const char* text;
        int swfVersion;
        bool spaceAsPlus;
        bool systemCodePage;
        const char* expected;
    };
    const Case cases[] = {
        {"a b/\xC3\xA9", 9, true, false, "a+b%2F%C3%A9"},
        {"a b", 9, false, false, "a%20b"},
        // Converted to Mac Roman first, where "é" is the byte 8E.
        {"a b/\xC3\xA9", 9, true, true, "a+b%2F%8E"},
        // Legacy content's text is already in the code page.
        {"\xC3\xA9", 5, false, true, "%C3%A9"},
        // A character Mac Roman lacks: the text goes out unconverted.
        {"\xE4\xB8\x80", 9, false, true, "%E4%B8%80"},
    };
    for (const Case& c : cases) {
        ZarvoString s("x=");
        s.appendURLEncoded(c.text, c.swfVersion, c.spaceAsPlus, c.systemCodePage);
        EXPECT_EQ(std::string(s.c_str()), std::string("x=") + c.expected) << c.expected;
    }
    ZarvoString s;
    s.appendURLEncoded(nullptr, 9, true, true);
    EXPECT_EQ(s.c_str(), nullptr);
}

}  // namespace
