#include "player/runtime/PlatformStringConversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "memory/SystemMalloc.h"

namespace {

struct PlatformStringCase {
    std::string utf8;
    std::optional<std::u16string> utf16;  // none: the conversion fails
};

TEST(PlatformStringConversionTest, WellFormedTextsConvertWhollyAndOthersGiveNull) {
    const PlatformStringCase cases[] = {
        {"", u""},
        {"app/a\xC3\xA9", u"app/a\u00E9"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"cut \xC3", std::nullopt},
        {"\xED\xA0\x80", std::nullopt},  // an encoded surrogate
        {"\xC0\xAF", std::nullopt},      // an overlong form
    };
    for (const PlatformStringCase& c : cases) {
        char16_t* units = cfStringToUTF16(&c.utf8);
        if (!c.utf16.has_value()) {
            EXPECT_EQ(units, nullptr) << c.utf8;
            continue;
        }
        ASSERT_NE(units, nullptr) << c.utf8;
        EXPECT_EQ(std::u16string(units, c.utf16->size()), *c.utf16) << c.utf8;
        EXPECT_EQ(units[c.utf16->size()], u'\0') << c.utf8;
        TXgc::systemFree(units);
    }
    EXPECT_EQ(cfStringToUTF16(nullptr), nullptr);
}

}  // namespace
