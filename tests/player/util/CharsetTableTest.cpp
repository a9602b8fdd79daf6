#include "player/util/CharsetTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CharsetTableTest : public ::testing::Test {
protected:
    void SetUp() override { table = CharsetTable::create(); }
    void TearDown() override { CharsetTable::destroy(table); }
    CharsetTable* table = nullptr;
};

TEST_F(CharsetTableTest, NamesFindTheirCodePagesIgnoringCase) {
    const std::pair<const char*, int32_t> cases[] = {
        {"UTF-8", 65001},      {"utf-8", 65001},  {"utf8", -1},     {"Shift_JIS", 932}, {"macintosh", 10000},
        {"ISO-8859-1", 28591}, {"unicode", 1200}, {"cp1256", 1256}, {"", -1},
    };
    for (const auto& [name, codePage] : cases) {
        EXPECT_EQ(table->codePageForName(name), codePage) << name;
    }
    EXPECT_EQ(table->codePageForName(nullptr), -1);
    // 474 rows, of which 16 repeat an earlier name.
    EXPECT_EQ(table->count(), 458);
}

TEST_F(CharsetTableTest, EachCodePageAnswersOneFixedName) {
    const std::pair<int32_t, const char*> cases[] = {
        {10000, "macintosh"}, {65001, "unicode-1-1-utf-8"}, {1252, "windows-1252"},
        {1200, "utf-16le"},   {1201, "unicodefffe"},        {932, "csshiftjis"},
        {936, "windows-936"}, {28591, "csisolatin1"},       {20127, "ascii"},
    };
    for (const auto& [codePage, name] : cases) {
        const char* found = table->nameForCodePage(codePage);
        ASSERT_NE(found, nullptr) << codePage;
        EXPECT_STREQ(found, name) << codePage;
    }
    EXPECT_EQ(table->nameForCodePage(12345), nullptr);
}

}  // namespace
