// The JSON writer's printer of short decimals beside the general printer:
// it either leaves a value to the general printer or writes the very text
// the general printer writes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "vm/library/data/json/JSONNumberText.h"
#include "vm/numbers/NumberConversion.h"

namespace Nerith::testing {
namespace {

std::string generalText(double value) {
    char text[kDoubleTextCapacity];
    return std::string(text, formatDouble(value, kNumberFormatNormal, 15, 0, text));
}

// Empty where the short printer leaves the value to the general one.
std::string shortText(double value) {
    char text[kShortDecimalCapacity];
    return std::string(text, formatShortDecimal(value, text));
}

TEST(JSONNumberTextTest, ShortDecimalsWriteAsTheGeneralPrinterWritesThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;  // "" : left to the general printer
    } cases[] = {
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {0.125, "0.125"},
        {0.1, "0.1"},
        {4.35, "4.35"},
        {1e-6, "0.000001"},
        {-1.5e-6, "-0.0000015"},
        {123456.78, "123456.78"},
        {3e9, "3000000000"},
        {999999999999999.0, "999999999999999"},
        {99999999.99999999, ""},  // sixteen digits
        {1e15, ""},
        {1e21, ""},
        {1e-7, ""},
        {0.1 + 0.2, ""},
        {1.0 / 3, ""},
        {5e-324, ""},
        {0.0, ""},
        {-0.0, ""},
        {nan, ""},
        {infinity, ""},
        {-infinity, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortText(c.value), c.text) << generalText(c.value);
        if (*c.text != 0) {
            EXPECT_EQ(generalText(c.value), c.text);
        }
    }

    // Decimals of every length and scale, and doubles of any bits.
    std::mt19937_64 random(138);
    int served = 0;
    constexpr int kDecimals = 20000;
    for (int i = 0; i < kDecimals; i++) {
        uint64_t units = random() % 10000000000000000u;
        units /= uint64_t(std::pow(10.0, double(random() % 16)));
        const double value = double(units) / std::pow(10.0, double(random() % 11)) * (i % 2 == 0 ? 1 : -1);
        const std::string text = shortText(value);
        if (!text.empty()) {
            served++;
            EXPECT_EQ(text, generalText(value)) << i;
        }
    }
    EXPECT_GT(served, kDecimals / 2);
    for (int i = 0; i < 20000; i++) {
        const double value = std::bit_cast<double>(uint64_t(random()));
        const std::string text = shortText(value);
        if (!text.empty()) {
            EXPECT_EQ(text, generalText(value)) << i;
        }
    }
}

}  // namespace
}  // namespace Nerith::testing
