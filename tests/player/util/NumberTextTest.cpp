#include "player/util/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "memory/SystemMalloc.h"

namespace {

std::string takeNumberText(char* text) {
    std::string result = text != nullptr ? text : "<null>";
    TXgc::systemFree(text);
    return result;
}

TEST(NumberText, FifteenSignificantDigitsInTheLegacyForm) {
    struct Case {
        double value;
        const char* text;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {1e21, "1e+21"},
        {1.5e-7, "1.5e-7"},
        {-2.5, "-2.5"},
        {1e15, "1e+15"},
        {123.456, "123.456"},
        {9.999999999999999e20, "1e+21"},
        {-9.999999999999999e20, "-1e+21"},
        {0.00001, "0.00001"},
        {0.5, "0.5"},
        {123456789012345.0, "123456789012345"},
        {12345678901234.5, "12345678901234.5"},
        {0.999999999999999999, "1"},
        {0.0999999999999999999, "0.1"},
        {-0.0, "0"},
        {2147483647.0, "2147483647"},
        {-2147483648.0, "-2147483648"},
        {4294967296.0, "4294967296"},
        {std::nan(""), "NaN"},
        {infinity, "Infinity"},
        {-infinity, "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(takeNumberText(numberToCString(c.value)), c.text) << c.text;
        // The UTF-16 form writes the same characters.
        char16_t units[kNumberTextCapacity];
        numberToUtf16(c.value, units);
        EXPECT_EQ(std::u16string(units), std::u16string(c.text, c.text + strlen(c.text))) << c.text;
    }
}

TEST(NumberText, IntegersInEveryRadix) {
    EXPECT_EQ(takeNumberText(intToStringRadix(255, 16)), "ff");
    EXPECT_EQ(takeNumberText(intToStringRadix(-255, 2)), "-11111111");
    EXPECT_EQ(takeNumberText(intToStringRadix(0, 36)), "0");
    EXPECT_EQ(takeNumberText(intToStringRadix(5, 37)), "<null>");
    EXPECT_EQ(takeNumberText(intToStringRadix(-2147483647 - 1, 10)), "-2147483648");

    char16_t units[34] = {u'x', 0};
    EXPECT_EQ(intToUtf16Radix(-255, units, 16), 1);
    EXPECT_EQ(std::u16string(units), u"-ff");
    EXPECT_EQ(intToUtf16Radix(7, units, 1), 0);
    EXPECT_EQ(std::u16string(units), u"-ff");
}

TEST(NumberText, ScalingMultipliesOrDividesByBinaryPowersOfTen) {
    EXPECT_EQ(scaleByPowerOfTen(1.5, 0), 1.5);
    EXPECT_EQ(scaleByPowerOfTen(3, 5), 300000.0);
    EXPECT_EQ(scaleByPowerOfTen(25, -2), 0.25);
    EXPECT_EQ(scaleByPowerOfTen(1, 400), std::numeric_limits<double>::infinity());
}

}  // namespace
