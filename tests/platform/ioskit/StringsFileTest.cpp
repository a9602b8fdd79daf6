#include <gtest/gtest.h>

#include <string>

#include "platform/ioskit/PropertyList.h"
#include "platform/ioskit/StringsFile.h"

namespace {

using ioskit::PropertyListValue;

std::string utf16Bytes(const std::u16string& text, bool bigEndian, bool byteOrderMark) {
    std::string bytes;
    auto put = [&](char16_t unit) {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    if (byteOrderMark)
        put(u'\uFEFF');
    for (char16_t unit : text)
        put(unit);
    return bytes;
}

TEST(StringsFileTest, Utf16FilesReadInTheirByteOrder) {
    const std::u16string text = u"caf\u00E9 \U0001F600";
    for (const bool bigEndian : {true, false}) {
        std::string utf8;
        ASSERT_TRUE(ioskit::utf16BytesToUtf8(utf16Bytes(text, bigEndian, true), utf8));
        EXPECT_EQ(utf8, "caf\xC3\xA9 \xF0\x9F\x98\x80");
    }
    std::string utf8;
    ASSERT_TRUE(ioskit::utf16BytesToUtf8(utf16Bytes(u"ok", true, false), utf8));
    EXPECT_EQ(utf8, "ok");
    EXPECT_FALSE(ioskit::utf16BytesToUtf8("abc", utf8));
    EXPECT_FALSE(ioskit::utf16BytesToUtf8(utf16Bytes(u"\xD800x", true, false), utf8));
    EXPECT_FALSE(ioskit::utf16BytesToUtf8(utf16Bytes(u"x\xDC00", true, false), utf8));
}

TEST(StringsFileTest, ReadsEntriesCommentsAndEscapes) {
    PropertyListValue table;
    std::string error;
    ASSERT_TRUE(ioskit::readStringsTable(
        "/* Runtime texts */\n"
        "\"IDS_OK\" = \"OK\";\n"
        "// a line comment\n"
        "IDS_BARE = bare.word-1;\n"
        "\"IDS_ESCAPES\"=\"tab\\tline\\n\\\"q\\\" \\\\ \\U00e9\\UD83D\\UDE00 \\351\";\n"
        "\"IDS_SELF\";\n"
        "\"IDS_OK\" = \"Okay\";\n",
        table, error))
        << error;
    EXPECT_EQ(table.entries().size(), 4u);
    EXPECT_EQ(table.find("IDS_OK")->text(), "Okay");
    EXPECT_EQ(table.find("IDS_BARE")->text(), "bare.word-1");
    EXPECT_EQ(table.find("IDS_ESCAPES")->text(), "tab\tline\n\"q\" \\ \xC3\xA9\xF0\x9F\x98\x80 \xC3\xA9");
    EXPECT_EQ(table.find("IDS_SELF")->text(), "IDS_SELF");
}

TEST(StringsFileTest, SyntaxErrorsGiveNoTable) {
    const char* cases[] = {
        "\"a\" = \"b\"",         // no semicolon
        "\"a\" = ;",             // no value
        "\"a\" = \"b",           // unterminated string
        "/* open",               // unterminated comment
        "= \"b\";",              // no key
        "\"a\" = \"\\UD800\";",  // lone surrogate
        "\"a\" = \"\\U12\";",    // short escape
        "\"a\" = \"\\000\";",    // NUL
    };
    for (const char* text : cases) {
        PropertyListValue table;
        std::string error;
        EXPECT_FALSE(ioskit::readStringsTable(text, table, error)) << text;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

}  // namespace
