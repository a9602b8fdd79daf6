#include "player/util/PlayerCString.h"

#include <gtest/gtest.h>

#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/HexDigits.h"
#include "player/util/ZarvoString.h"

namespace {

struct FreedText {
    char* text;
    ~FreedText() { TXgc::systemFree(text); }
};

TEST(PlayerCString, CopiesAndConcatenation) {
    EXPECT_EQ(playerStrDup(nullptr), nullptr);
    EXPECT_EQ(playerStrNDup(nullptr, 2), nullptr);
    EXPECT_EQ(playerStrConcat("a", nullptr), nullptr);
    FreedText dup{playerStrDup("abc")};
    EXPECT_STREQ(dup.text, "abc");
    FreedText ndup{playerStrNDup("a\0bc", 3)};
    EXPECT_EQ(memcmp(ndup.text, "a\0b\0", 4), 0);
    FreedText joined{playerStrConcat("ab", "cd")};
    EXPECT_STREQ(joined.text, "abcd");
}

TEST(PlayerCString, Search) {
    const char* text = "a/b/c";
    EXPECT_EQ(playerStrChr(text, '/'), text + 1);
    EXPECT_EQ(playerStrChr(text, 0), nullptr);
    EXPECT_EQ(playerStrChr(nullptr, 'a'), nullptr);
    EXPECT_EQ(playerStrIndexOf(text, 'c'), 4);
    EXPECT_EQ(playerStrIndexOf(text, 'x'), -1);
    const ZarvoString path(text);
    EXPECT_EQ(playerStrRChr(path, '/'), path.c_str() + 3);
    EXPECT_EQ(playerStrRChr(ZarvoString(""), '/'), nullptr);
    EXPECT_EQ(playerStrRChr(ZarvoString(), '/'), nullptr);
    EXPECT_EQ(playerStrStr(text, "b/"), text + 2);
    EXPECT_EQ(playerStrStr(text, ""), text);
    EXPECT_EQ(playerStrStr(text, nullptr), text);
    EXPECT_EQ(playerStrStr(text, "x"), nullptr);
}

TEST(PlayerCString, Prefixes) {
    const char* text = "HTTP://host";
    EXPECT_EQ(playerSkipPrefix(text, "HTTP:"), text + 5);
    EXPECT_EQ(playerSkipPrefix(text, "http:"), nullptr);
    EXPECT_EQ(playerSkipPrefixNoCase(text, "http:"), text + 5);
    EXPECT_EQ(playerSkipPrefix(text, ""), text);
    EXPECT_EQ(playerSkipPrefix(nullptr, "a"), nullptr);
    EXPECT_EQ(playerSkipPrefix(text, nullptr), nullptr);
    EXPECT_EQ(playerSkipPrefix("ab", "abc"), nullptr);
    const char16_t* wide = u"File:\u00C9";
    EXPECT_EQ(playerSkipPrefix16(wide, "File:"), wide + 5);
    EXPECT_EQ(playerSkipPrefixNoCase16(wide, "fILE:"), wide + 5);
    EXPECT_EQ(playerSkipPrefixNoCase16(wide, "file:\xE9"), nullptr);
}

TEST(PlayerCString, CaseBlindComparison) {
    EXPECT_EQ(playerStrCmpNoCase("Hello", "hELLO"), 0);
    EXPECT_LT(playerStrCmpNoCase("abc", "ABD"), 0);
    EXPECT_GT(playerStrCmpNoCase("abc", "AB"), 0);
    EXPECT_EQ(playerStrNCmpNoCase("abcX", "ABCy", 3), 0);
    EXPECT_EQ(playerStrNCmpNoCase("a", "b", 0), 0);
    EXPECT_NE(playerStrCmpNoCase("\xC9", "\xE9"), 0);
    EXPECT_TRUE(playerStrEqualNoCase("Key", "kEY"));
    EXPECT_FALSE(playerStrEqualNoCase(nullptr, nullptr));
    EXPECT_TRUE(playerStrEqualCase("Key", "Key", 1));
    EXPECT_FALSE(playerStrEqualCase("Key", "key", 1));
    EXPECT_TRUE(playerStrEqualCase("Key", "key", 0));
    EXPECT_FALSE(playerStrEqualCase("Key", nullptr, 0));
}

TEST(PlayerCString, HashIgnoresCase) {
    EXPECT_EQ(playerStrHashNoCase(""), 0u);
    EXPECT_EQ(playerStrHashNoCase("a"), uint32_t('A'));
    EXPECT_EQ(playerStrHashNoCase("ab"), (uint32_t('A') << 4) ^ 'B');
    EXPECT_EQ(playerStrHashNoCase("Content-Type"), playerStrHashNoCase("content-type"));
    // The rotation keeps the high bits: a ninth byte meets the first again.
    EXPECT_EQ(playerStrHashNoCase("a\x01\x01\x01\x01\x01\x01\x01\x01") & 0xFF,
              (uint32_t('A') ^ 0x01 ^ 0x10) & 0xFF);
}

TEST(PlayerCString, WideDecimal) {
    EXPECT_EQ(playerToInt16(u"-42px"), -42);
    EXPECT_EQ(playerToInt16(u"px"), 0);
}

TEST(HexDigits, DigitsAndBytes) {
    EXPECT_EQ(hexDigitUpper(0x1A), 'A');
    EXPECT_EQ(hexDigitValue('f'), 15);
    EXPECT_EQ(hexDigitValue('F'), 15);
    EXPECT_EQ(hexDigitValue('g'), -1);
    EXPECT_TRUE(isHexDigit('9'));
    EXPECT_FALSE(isHexDigit(' '));
    uint8_t byte = 0;
    EXPECT_EQ(parseHexByte('x', '1', &byte), 0);
    EXPECT_EQ(parseHexByte('1', 'x', &byte), 1);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(parseHexByte('e', '9', &byte), 2);
    EXPECT_EQ(byte, 0xE9);
}

}  // namespace
