#include "player/util/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

#include "memory/SystemMalloc.h"

namespace {

std::string takeEncoded(char* text) {
    std::string result = text != nullptr ? text : "<null>";
    TXgc::systemFree(text);
    return result;
}

TEST(TextEncoding, ByteOrderMarks) {
    const std::pair<const char*, int> cases[] = {
        {"\xFE\xFF", 1},
        {"\xFF\xFE"
         "a",
         2},
        {"\xEF\xBB\xBF", 0},
        {"\xEF\xBB", 6},
        {"\xEF", 6},
        {"", 6},
        {"ab", 6},
    };
    for (const auto& [bytes, kind] : cases) {
        EXPECT_EQ(detectByteOrderMark(bytes), kind) << bytes;
    }
    EXPECT_EQ(detectByteOrderMark(nullptr), 6);
}

TEST(TextEncoding, ConvertsEveryKindToUtf8) {
    struct Case {
        std::string text;
        int kind;
        bool flag;
        const char* utf8;
    };
    const Case cases[] = {
        {"a\xC3\xA9", 0, false, "a\xC3\xA9"},
        {std::string("\0a\0\xE9\0\0", 6), 1, false, "a\xC3\xA9"},
        {std::string("a\0\xE9\0\0\0", 6), 2, false, "a\xC3\xA9"},
        {std::string("\0\0", 2), 1, false, ""},
        {"a\x80", 3, false, "a\xE2\x82\xAC"},
        {"a\x8E", 4, false, "a\xC3\xA9"},
        {"a\x80", 5, false, "a\xE2\x82\xAC"},
        {"a\x8E", 6, false, "a\xC3\xA9"},
        {"a\x80", 6, true, "a\xE2\x82\xAC"},
        {"", 4, false, ""},
        {"abc", 7, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(takeEncoded(convertStringEncoding(c.text.c_str(), c.kind, c.flag)), c.utf8) << c.kind;
    }
    EXPECT_EQ(takeEncoded(convertStringEncoding(nullptr, 0, false)), "");
    // UTF-16 at an odd address reads as well as at an even one.
    const char unaligned[] = "xa\0\xE9\0\0";
    EXPECT_EQ(takeEncoded(convertStringEncoding(unaligned + 1, 2, false)), "a\xC3\xA9");
}

TEST(TextEncoding, VersionDependentConversions) {
    EXPECT_TRUE(isAsciiText(nullptr));
    EXPECT_TRUE(isAsciiText("abc"));
    EXPECT_FALSE(isAsciiText("a\x80"));

    EXPECT_EQ(convertForSwfVersion(nullptr, 9, 4, false), nullptr);
    EXPECT_EQ(takeEncoded(convertForSwfVersion("\x8E", 5, 4, false)), "\x8E");
    EXPECT_EQ(takeEncoded(convertForSwfVersion("\x8E", 6, 4, false)), "\xC3\xA9");

    EXPECT_EQ(systemTextForSwfVersion(nullptr, 9, false), nullptr);
    EXPECT_EQ(takeEncoded(systemTextForSwfVersion("\xC3\xA9", 6, false)), "\xC3\xA9");
    EXPECT_EQ(takeEncoded(systemTextForSwfVersion("\xC3\xA9", 5, false)), "\x8E");

    EXPECT_EQ(takeEncoded(legacyTextToUTF8(nullptr, 9, true)), "");
    EXPECT_EQ(takeEncoded(legacyTextToUTF8("abc", 9, true)), "abc");
    EXPECT_EQ(takeEncoded(legacyTextToUTF8("\xE9", 9, true)), "\xC3\xA9");
    EXPECT_EQ(takeEncoded(legacyTextToUTF8("\xE9", 9, false)), "\xE9");
    EXPECT_EQ(takeEncoded(legacyTextToUTF8("\xE9", 5, true)), "\xE9");
}

TEST(TextEncoding, UnicodeCodePages) {
    EXPECT_TRUE(isUnicodeCodePage(1200));
    EXPECT_TRUE(isUnicodeCodePage(1201));
    EXPECT_FALSE(isUnicodeCodePage(65001));
    char16_t* same = copyUTF16ForCodePage(u"ab", 1200);
    EXPECT_EQ(std::u16string(same), u"ab");
    char16_t* swapped = copyUTF16ForCodePage(u"ab", 1201);
    EXPECT_EQ(std::u16string(swapped), u"\x6100\x6200");
    TXgc::systemFree(same);
    TXgc::systemFree(swapped);
    EXPECT_EQ(copyUTF16ForCodePage(nullptr, 1201), nullptr);
}

}  // namespace
