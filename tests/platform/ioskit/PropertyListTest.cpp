#include <gtest/gtest.h>

#include <cmath>

#include "platform/ioskit/PropertyList.h"

namespace {

using ioskit::PropertyListValue;

TEST(PropertyListValueTest, ScalarsReadAsBooleansLikeTheirPlatformObjects) {
    struct Case {
        PropertyListValue value;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {PropertyListValue::boolean(true), true},
        {PropertyListValue::boolean(false), false},
        {PropertyListValue::integer(0), false},
        {PropertyListValue::integer(-3), true},
        {PropertyListValue::real(0.5), true},
        {PropertyListValue::string("YES"), true},
        {PropertyListValue::string("  true"), true},
        {PropertyListValue::string("-0007"), true},
        {PropertyListValue::string("000"), false},
        {PropertyListValue::string("false"), false},
        {PropertyListValue::string("NO"), false},
        {PropertyListValue::string(""), false},
        {PropertyListValue::data("1"), std::nullopt},
        {PropertyListValue::array({}), std::nullopt},
        {PropertyListValue::dictionary(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.boolValue(), c.expected) << int(c.value.kind()) << " " << c.value.text();
}

TEST(PropertyListValueTest, ScalarsReadAsIntegersLikeTheirPlatformObjects) {
    struct Case {
        PropertyListValue value;
        std::optional<int32_t> expected;
    };
    const Case cases[] = {
        {PropertyListValue::integer(7934), 7934},
        {PropertyListValue::integer(int64_t(1) << 32 | 5), 5},
        {PropertyListValue::boolean(true), 1},
        {PropertyListValue::real(-2.9), -2},
        {PropertyListValue::real(1e20), INT32_MAX},
        {PropertyListValue::real(NAN), 0},
        {PropertyListValue::string(" -42abc"), -42},
        {PropertyListValue::string("99999999999"), INT32_MAX},
        {PropertyListValue::string("-99999999999"), INT32_MIN},
        {PropertyListValue::string("x1"), 0},
        {PropertyListValue::date(3), std::nullopt},
        {PropertyListValue::array({}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.intValue(), c.expected) << int(c.value.kind()) << " " << c.value.text();
}

TEST(PropertyListValueTest, DictionariesKeepOneSortedEntryPerKey) {
    PropertyListValue dictionary = PropertyListValue::dictionary();
    dictionary.set("b", PropertyListValue::integer(1));
    dictionary.set("a", PropertyListValue::integer(2));
    dictionary.set("b", PropertyListValue::integer(3));
    ASSERT_EQ(dictionary.entries().size(), 2u);
    EXPECT_EQ(dictionary.entries()[0].key, "a");
    EXPECT_EQ(dictionary.find("b")->integerValue(), 3);
    EXPECT_TRUE(dictionary.remove("a"));
    EXPECT_FALSE(dictionary.remove("a"));
    EXPECT_EQ(dictionary.find("a"), nullptr);
    EXPECT_EQ(PropertyListValue::string("s").find("s"), nullptr);
}

}  // namespace
