#include "platform/ios/system/SystemTextEncoding.h"

#include <gtest/gtest.h>

#include <string>

#include "memory/SystemMalloc.h"

namespace {

// Takes a text from the conversions and frees it.
std::string takeText(char* text) {
    std::string result(text);
    TXgc::systemFree(text);
    return result;
}

TEST(SystemTextEncodingTest, TheSystemCodePageIsMacRoman) {
    EXPECT_EQ(systemCodePage(), 10000);
    EXPECT_FALSE(isSystemCodePageMultiByte());
    for (int byte = 0; byte < 256; byte++)
        EXPECT_FALSE(isDoubleByteLeadByte(uint8_t(byte))) << byte;
}

TEST(SystemTextEncodingTest, LeadBytesOfTheDoubleByteEncodings) {
    // The lead-byte ranges of each encoding: a byte inside is a lead byte,
    // the bytes just outside are not.
    const struct {
        int codePage;
        LegacyEncoding encoding;
        uint8_t ranges[2][2];
    } cases[] = {
        {10001, kLegacyJapanese, {{0x81, 0x9F}, {0xE0, 0xFC}}},
        {950, kLegacyTraditionalChinese, {{0xA1, 0xF9}, {0xA1, 0xF9}}},
        {10003, kLegacyKorean, {{0xA1, 0xFE}, {0xA1, 0xFE}}},
        {936, kLegacySimplifiedChinese, {{0xA1, 0xFE}, {0xA1, 0xFE}}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(legacyEncodingOfCodePage(c.codePage), c.encoding) << c.codePage;
        for (int byte = 0; byte < 256; byte++) {
            bool inside = false;
            for (const auto& range : c.ranges)
                inside = inside || (byte >= range[0] && byte <= range[1]);
            EXPECT_EQ(isLeadByteOf(c.encoding, uint8_t(byte)), inside) << c.codePage << " " << byte;
        }
    }
    EXPECT_EQ(legacyEncodingOfCodePage(1252), kLegacySingleByte);
    EXPECT_FALSE(isLeadByteOf(kLegacySingleByte, 0xA1));
}

struct SingleByteCase {
    const char* utf8;
    int kind;
    bool latin1;
    const char* expected;
};

TEST(SystemTextEncodingTest, Utf8ToSingleByte) {
    const SingleByteCase cases[] = {
        {"\xE2\x82\xAC", 3, false, "\x80"},            // euro, Windows-1252
        {"\xC3\xA9t\xC3\xA9", 5, false, "\xE9t\xE9"},  // Latin-1 letters
        {"\xE2\x86\x92", 3, false, "?"},               // an arrow has no byte
        {"a\xE2\x82", 3, false, "a"},                  // a cut sequence ends the text
        {"\xC3\xA9", 6, false, "\x8E"},                // e acute in Mac Roman
        {"\xC3\xA9", 6, true, "\xE9"},                 // the flag asks for Latin-1
        {"\xE2\x82\xAC", 4, false, "\xDB"},            // euro in Mac Roman
        {"\xE2\x86\x92", 4, false, ""},                // Mac Roman has no arrow: nothing
    };
    for (const SingleByteCase& test : cases)
        EXPECT_EQ(takeText(utf8ToSingleByte(test.utf8, test.kind, test.latin1)), test.expected) << test.utf8;
}

TEST(SystemTextEncodingTest, Utf8ToSystemStringCopiesAsciiAndEmpty) {
    EXPECT_EQ(takeText(utf8ToSystemString(nullptr, false)), "");
    EXPECT_EQ(takeText(utf8ToSystemString("plain", false)), "plain");
    EXPECT_EQ(takeText(utf8ToSystemString("caf\xC3\xA9", false)), "caf\x8E");
}

TEST(SystemTextEncodingTest, SystemToUtf16DecodesByKind) {
    int32_t length = -1;
    uint16_t* units = systemToUtf16("\x80\x8E", &length, 4, false);
    ASSERT_EQ(length, 2);
    EXPECT_EQ(units[0], 0x00C4);  // Mac Roman
    EXPECT_EQ(units[1], 0x00E9);
    EXPECT_EQ(units[2], 0);
    TXgc::systemFree(units);
    units = systemToUtf16("\x80\x81", &length, 3, false);
    ASSERT_EQ(length, 2);
    EXPECT_EQ(units[0], 0x20AC);  // Windows-1252; an undefined byte keeps its value
    EXPECT_EQ(units[1], 0x0081);
    TXgc::systemFree(units);
}

struct ByKindCase {
    const char* text;
    int kind;
    bool latin1;
    const char* expected;
};

TEST(SystemTextEncodingTest, ToUtf8ByKind) {
    const ByKindCase cases[] = {
        {"\x80", 3, false, "\xE2\x82\xAC"},
        {"\x80", 4, false, "\xC3\x84"},
        {"\x80", 5, false, "\xE2\x82\xAC"},
        {"\x80", 6, false, "\xC3\x84"},
        {"\x80", 6, true, "\xE2\x82\xAC"},
        {"\x80", 4, true, "\xC3\x84"},  // kinds 4 and 5 ignore the flag
        {"ascii", 4, false, "ascii"},
        {"\x80", 7, false, ""},
        {nullptr, 3, false, ""},
    };
    for (const ByKindCase& test : cases)
        EXPECT_EQ(takeText(toUtf8ByKind(test.text, test.kind, test.latin1)), test.expected) << test.kind;
}

}  // namespace
