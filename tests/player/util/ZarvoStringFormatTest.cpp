#include <gtest/gtest.h>

#include "player/util/ZarvoString.h"

namespace {

TEST(ZarvoStringFormat, UnknownConversionsTakeNoArgument) {
    ZarvoString s;
    s.format("%d%%%e%s", 5, static_cast<const char*>(nullptr));
    EXPECT_STREQ(s.c_str(), "5%");
    // The argument after those two is the next one read.
    s.format("%d%%%e%s|%d", 5, static_cast<const char*>(nullptr), 9);
    EXPECT_STREQ(s.c_str(), "5%|9");
    s.format("%u%3%7.", "EUR");
    EXPECT_STREQ(s.c_str(), "EUR.");
}

TEST(ZarvoStringFormat, EveryConversion) {
    ZarvoString s;
    s.format("%d %x %p %c %b%b %s %f %2 %3", -3, -1, reinterpret_cast<void*>(0x1f), 'A', 0, 3, "str", 2.5, 7,
             "USD");
    EXPECT_STREQ(s.c_str(), "-3 ffffffff 0x1f A ft str 2.5 07 USD");
}

TEST(ZarvoStringFormat, FormatClearsAndAppendFormatAppends) {
    ZarvoString s("old");
    s.appendFormat("+%d", 1);
    EXPECT_STREQ(s.c_str(), "old+1");
    s.format("%s", "new");
    EXPECT_STREQ(s.c_str(), "new");
    s.appendFormat(nullptr);
    EXPECT_STREQ(s.c_str(), "new");
    // A "%" that ends the format ends formatting.
    s.appendFormat("!%");
    EXPECT_STREQ(s.c_str(), "new!");
}

}  // namespace
