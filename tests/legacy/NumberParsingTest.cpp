#include "legacy/NumberParsing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct RadixParseCase {
    const char* text;
    int radix;
    bool strict;
    int succeeds;
    int32_t value;
};

TEST(NumberParsing, RadixIntegersStrictAndLoose) {
    const RadixParseCase cases[] = {
        {" \t-1F", 16, true, 1, -31},
        {"12abc", 10, true, 0, 0},
        {"12abc", 10, false, 1, 12},
        {"-", 10, false, 0, 0},
        {"", 10, false, 0, 0},
        {"  ", 10, false, 0, 0},
        {"z", 36, true, 1, 35},
        {"Z", 36, true, 1, 35},
        {"+42", 10, true, 1, 42},
        {"x12", 10, false, 0, 0},
        {"12 ", 10, true, 0, 0},
        {"12 ", 10, false, 1, 12},
        {"777", 8, true, 1, 511},
        {"8", 8, false, 0, 0},
        {"10", 1, true, 0, 0},
        {"10", 37, true, 0, 0},
        // 32-bit arithmetic wraps.
        {"4294967297", 10, true, 1, 1},
        {"\r\n101", 2, true, 1, 5},
    };
    for (const RadixParseCase& c : cases) {
        int32_t value = -7;
        EXPECT_EQ(parseIntRadix(c.text, &value, c.radix, c.strict), c.succeeds) << c.text;
        EXPECT_EQ(value, c.succeeds ? c.value : -7) << c.text << ": a failure leaves the result";

        std::u16string units(c.text, c.text + std::char_traits<char>::length(c.text));
        int32_t wide = -7;
        EXPECT_EQ(parseIntRadixUtf16(units.c_str(), &wide, c.radix, c.strict), c.succeeds) << c.text;
        EXPECT_EQ(wide, value) << c.text;
    }
    int32_t untouched = -7;
    EXPECT_EQ(parseIntRadix(nullptr, &untouched, 10, false), 0);
    EXPECT_EQ(parseIntRadixUtf16(nullptr, &untouched, 10, false), 0);
    EXPECT_EQ(untouched, -7);
}

struct DecimalParseCase {
    const char* text;
    bool strict;
    int succeeds;
    double value;
};

TEST(NumberParsing, DecimalNumbersStrictAndLoose) {
    const DecimalParseCase cases[] = {
        {"  -1.5e3", true, 1, -1500}, {".", false, 0, 0},       {"1e", true, 1, 1},
        {"3x", true, 0, 0},           {"3x", false, 1, 3},      {".5", true, 1, 0.5},
        {"5.", true, 1, 5},           {"007", true, 1, 7},      {"+2.25E-2", true, 1, 0.0225},
        {"1e+2", true, 1, 100},       {"- 1", false, 0, 0},     {"", false, 0, 0},
        {"e5", false, 0, 0},          {"1.2.3", false, 1, 1.2}, {"1.2.3", true, 0, 0},
        {"\t\n\r 42", true, 1, 42},
    };
    for (const DecimalParseCase& c : cases) {
        double value = -7;
        EXPECT_EQ(parseDecimalNumber(c.text, &value, c.strict), c.succeeds) << c.text;
        EXPECT_DOUBLE_EQ(value, c.succeeds ? c.value : -7) << c.text;
    }
}

TEST(NumberParsing, DecimalSumIsDigitByDigit) {
    // Each digit is scaled on its own (one binary power of ten after the
    // other) and the scaled digits are summed in text order.
    double value = 0;
    ASSERT_EQ(parseDecimalNumber("123.456", &value, true), 1);
    EXPECT_EQ(value, 100.0 + 20.0 + 3.0 + 4.0 / 10 + 5.0 / 100 + 6.0 / 10 / 100);
}

}  // namespace
