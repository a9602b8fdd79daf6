#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "vm/numbers/DigitGenerator.h"
#include "vm/numbers/NumberConversion.h"

namespace Nerith {
namespace {

constexpr uint32_t kOldPrintingContent = 0;
constexpr uint32_t kNewPrintingContent = kCompatFixedPointPrinting;

std::string format(double value, NumberFormatMode mode, int32_t precision, uint32_t flags = kNewPrintingContent) {
    char out[kDoubleTextCapacity];
    uint32_t length = formatDouble(value, mode, precision, flags, out);
    EXPECT_EQ(std::string(out).size(), length);
    return std::string(out, length);
}

std::string toStringOf(double value) {
    return format(value, kNumberFormatNormal, 15);
}

// Doubles from random bit patterns, finite ones only; seeded, so every run
// checks the same values.
class RandomDoubles {
public:
    explicit RandomDoubles(uint64_t seed) : random_(seed) {}

    double next() {
        while (true) {
            double value = std::bit_cast<double>(random_());
            if (std::isfinite(value)) {
                return value;
            }
        }
    }

    uint64_t bits() { return random_(); }

    // A full 53-bit mantissa scaled by 2^lowest .. 2^(lowest + spread - 1).
    double scaled(int lowest, int spread) {
        double mantissa = 1.0 + static_cast<double>(random_() >> 12) * 0x1p-52;
        return std::scalbn(mantissa, lowest + static_cast<int>(random_() % static_cast<uint64_t>(spread)));
    }

private:
    std::mt19937_64 random_;
};

// The shortest round-trip digits and decimal exponent (value = 0.d1d2... x
// 10^k) as std::to_chars gives them.
struct ShortestDigits {
    std::string digits;
    int k;
};

ShortestDigits referenceShortest(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    std::string scientific(text, result.ptr);
    size_t e = scientific.find('e');
    std::string digits;
    for (size_t i = 0; i < e; i++) {
        if (scientific[i] != '.') {
            digits += scientific[i];
        }
    }
    return {digits, std::atoi(scientific.c_str() + e + 1) + 1};
}

ShortestDigits generatedDigits(double value, bool exact, bool* fast = nullptr) {
    DigitGenerator generator(value, exact);
    ShortestDigits result{"", generator.decimalExponent()};
    if (fast != nullptr) {
        *fast = generator.fastMode();
    }
    while (!generator.finished()) {
        int digit = generator.nextDigit();
        EXPECT_GE(digit, 0);
        EXPECT_LE(digit, 9);
        result.digits += static_cast<char>('0' + digit);
    }
    EXPECT_EQ(generator.nextDigit(), -1);
    return result;
}

// Exact digits of |value| rounded half up to `significant` digits, from the C
// library's exact conversion with more digits than any double's exact value
// has.
ShortestDigits referenceRounded(double value, int significant) {
    char text[2000];
    std::snprintf(text, sizeof text, "%.*e", 1100, std::fabs(value));
    std::string scientific(text);
    size_t e = scientific.find('e');
    std::string all;
    for (size_t i = 0; i < e; i++) {
        if (scientific[i] != '.') {
            all += scientific[i];
        }
    }
    int k = std::atoi(scientific.c_str() + e + 1) + 1;
    std::string kept = all.substr(0, static_cast<size_t>(significant));
    if (all[static_cast<size_t>(significant)] >= '5') {
        int i = significant - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') {
            kept[static_cast<size_t>(i--)] = '0';
        }
        if (i < 0) {
            kept = "1" + kept.substr(0, kept.size() - 1);
            k++;
        } else {
            kept[static_cast<size_t>(i)]++;
        }
    }
    while (kept.size() > 1 && kept.back() == '0') {
        kept.pop_back();
    }
    return {kept, k};
}

// Every digit of |value|'s exact value (no double has 1100 of them).
ShortestDigits referenceExact(double value) {
    return referenceRounded(value, 1099);
}

// ---- The digit generator ------------------------------------------------------

TEST(DigitGenerator, ShortestDigitsMatchTheStandardLibrary) {
    RandomDoubles random(20240601);
    for (int i = 0; i < 5000; i++) {
        double value = std::fabs(random.next());
        if (value == 0) {
            continue;
        }
        ShortestDigits expected = referenceShortest(value);
        ShortestDigits actual = generatedDigits(value, false);
        EXPECT_EQ(actual.digits, expected.digits) << value;
        EXPECT_EQ(actual.k, expected.k) << value;
    }
}

TEST(DigitGenerator, HardShortestCases) {
    const double cases[] = {5e-324,
                            2.2250738585072014e-308,
                            2.225073858507201e-308,
                            1.7976931348623157e308,
                            1e23,
                            9.5e22,
                            0.1,
                            0.3,
                            1e-7,
                            std::ldexp(1.0, -30),
                            std::ldexp(1.0, 60),
                            123456789012345680000.0,
                            4.35,
                            9007199254740993.0,
                            0.30000000000000004,
                            1e21,
                            1e22,
                            5e-310,
                            4.9406564584124654e-324,
                            2.4703282292062328e-323};
    for (double value : cases) {
        ShortestDigits expected = referenceShortest(value);
        ShortestDigits actual = generatedDigits(value, false);
        EXPECT_EQ(actual.digits, expected.digits) << value;
        EXPECT_EQ(actual.k, expected.k) << value;
    }
}

TEST(DigitGenerator, FastModeGivesTheSameDigits) {
    // Values with few mantissa bits and a small binary exponent, where the
    // generator works in double arithmetic.
    std::mt19937_64 random(99);
    int fastCount = 0;
    for (int i = 0; i < 20000; i++) {
        int bits = 1 + static_cast<int>(random() % 48);
        int exponent = static_cast<int>(random() % static_cast<uint64_t>(2 * (49 - bits) + 1)) - (49 - bits);
        uint64_t mantissa = (random() & ((uint64_t{1} << bits) - 1)) | (uint64_t{1} << (bits - 1)) | 1;
        double value = std::ldexp(static_cast<double>(mantissa), exponent);
        bool fast = false;
        ShortestDigits shortest = generatedDigits(value, false, &fast);
        ShortestDigits expected = referenceShortest(value);
        EXPECT_EQ(shortest.digits, expected.digits) << value;
        EXPECT_EQ(shortest.k, expected.k) << value;
        fastCount += fast ? 1 : 0;

        ShortestDigits exact = generatedDigits(value, true, &fast);
        EXPECT_TRUE(fast) << value;
        ShortestDigits exactExpected = referenceExact(value);
        EXPECT_EQ(exact.digits, exactExpected.digits) << value;
        EXPECT_EQ(exact.k, exactExpected.k) << value;
    }
    // Most of these have 15 digits or fewer and stay in fast mode.
    EXPECT_GT(fastCount, 10000);
}

TEST(DigitGenerator, ExactDigitsAreEveryDigitOfTheValue) {
    RandomDoubles random(31337);
    for (int i = 0; i < 3000; i++) {
        double value = std::fabs(random.next());
        if (value == 0) {
            continue;
        }
        ShortestDigits expected = referenceExact(value);
        ShortestDigits actual = generatedDigits(value, true);
        EXPECT_EQ(actual.digits, expected.digits) << value;
        EXPECT_EQ(actual.k, expected.k) << value;
    }
}

TEST(DigitGenerator, ExactDigitsWithoutPrecisionAreTheWholeValue) {
    struct Case {
        double value;
        const char* digits;
        int k;
    };
    const Case cases[] = {
        {0.1, "1000000000000000055511151231257827021181583404541015625", 0},
        {123456789012345680000.0, "123456789012345683968", 21},
        {9.5, "95", 1},
        {std::ldexp(1.0, -30), "931322574615478515625", -9},
    };
    for (const Case& c : cases) {
        ShortestDigits actual = generatedDigits(c.value, true);
        EXPECT_EQ(actual.digits, c.digits);
        EXPECT_EQ(actual.k, c.k);
    }
    ShortestDigits tiny = generatedDigits(5e-324, true);
    EXPECT_EQ(tiny.digits.size(), 751u);
    EXPECT_EQ(tiny.digits.substr(0, 20), "49406564584124654417");
    EXPECT_EQ(tiny.k, -323);
}

TEST(DigitGenerator, ChoosesFastModeForShortDyadicValues) {
    EXPECT_TRUE(DigitGenerator(9.5, true).fastMode());
    EXPECT_TRUE(DigitGenerator(12345, false).fastMode());
    EXPECT_FALSE(DigitGenerator(0.1, false).fastMode());
    EXPECT_FALSE(DigitGenerator(std::ldexp(1.0, 60), false).fastMode());
    // Exact, but with more than 15 digits the shortest form needs the margins.
    EXPECT_FALSE(DigitGenerator(std::ldexp(1.0, -30), false).fastMode());
}

// ---- formatDouble ------------------------------------------------------------

struct FormatCase {
    double value;
    NumberFormatMode mode;
    int32_t precision;
    uint32_t flags;
    const char* text;
};

void expectFormats(const FormatCase* begin, const FormatCase* end) {
    for (const FormatCase* c = begin; c != end; c++) {
        EXPECT_EQ(format(c->value, c->mode, c->precision, c->flags), c->text)
            << c->value << " mode " << c->mode << " precision " << c->precision << " flags " << c->flags;
    }
}

constexpr double kMaxDouble = 1.7976931348623157e308;

TEST(FormatDouble, NormalMode) {
    const FormatCase cases[] = {
        {NAN, kNumberFormatNormal, 15, 0, "NaN"},
        {INFINITY, kNumberFormatNormal, 15, 0, "Infinity"},
        {-INFINITY, kNumberFormatNormal, 15, 0, "-Infinity"},
        {0.0, kNumberFormatNormal, 15, 0, "0"},
        {-0.0, kNumberFormatNormal, 15, 0, "0"},
        {-2147483648.0, kNumberFormatNormal, 15, 0, "-2147483648"},
        {2147483647.0, kNumberFormatNormal, 15, 0, "2147483647"},
        {4294967296.0, kNumberFormatNormal, 15, 0, "4294967296"},
        {0.1, kNumberFormatNormal, 15, 0, "0.1"},
        {-1.5, kNumberFormatNormal, 15, 0, "-1.5"},
        {0.30000000000000004, kNumberFormatNormal, 15, 0, "0.30000000000000004"},
        {123.456, kNumberFormatNormal, 15, 0, "123.456"},
        {0.000001, kNumberFormatNormal, 15, 0, "0.000001"},
        {0.0000012345, kNumberFormatNormal, 15, 0, "0.0000012345"},
        {0.0000001, kNumberFormatNormal, 15, 0, "1e-7"},
        {1.5e-7, kNumberFormatNormal, 15, 0, "1.5e-7"},
        {std::ldexp(1.0, -30), kNumberFormatNormal, 15, 0, "9.313225746154785e-10"},
        {5e-324, kNumberFormatNormal, 15, 0, "5e-324"},
        {-5e-324, kNumberFormatNormal, 15, 0, "-5e-324"},
        {1e20, kNumberFormatNormal, 15, 0, "100000000000000000000"},
        {123456789012345680000.0, kNumberFormatNormal, 15, 0, "123456789012345680000"},
        {9.999999999999999e20, kNumberFormatNormal, 15, 0, "999999999999999900000"},
        {1e21, kNumberFormatNormal, 15, 0, "1e+21"},
        {1e23, kNumberFormatNormal, 15, 0, "1e+23"},
        {1.5e300, kNumberFormatNormal, 15, 0, "1.5e+300"},
        // From 10^21 on, at most `precision` significant digits, rounded on
        // the next one.
        {1.2345678901234567e21, kNumberFormatNormal, 15, 0, "1.23456789012346e+21"},
        {1.2345678901234547e21, kNumberFormatNormal, 15, 0, "1.23456789012345e+21"},
        {9.999999999999999e22, kNumberFormatNormal, 15, 0, "1e+23"},
        {kMaxDouble, kNumberFormatNormal, 15, 0, "1.79769313486232e+308"},
        {-kMaxDouble, kNumberFormatNormal, 15, 0, "-1.79769313486232e+308"},
        {kMaxDouble, kNumberFormatNormal, 17, 0, "1.7976931348623157e+308"},
        {1.25e21, kNumberFormatNormal, 2, 0, "1.3e+21"},
        {1.24e21, kNumberFormatNormal, 2, 0, "1.2e+21"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatDouble, NormalModeRoundTrips) {
    RandomDoubles random(4242);
    for (int i = 0; i < 4000; i++) {
        // Spread over every magnitude, and more densely over the positional range.
        double value = (i % 2 == 0) ? random.next() : random.scaled(-40, 100);
        std::string text = toStringOf(value);
        ShortestDigits shortest = referenceShortest(value);
        if (shortest.k - 1 > 20) {
            // Exponential with at most 15 significant digits, rounded on the
            // next one.
            std::string mantissa = text.substr(value < 0 ? 1 : 0, text.find('e') - (value < 0 ? 1 : 0));
            std::string digits;
            for (char c : mantissa) {
                if (c != '.') {
                    digits += c;
                }
            }
            std::string cut = shortest.digits.substr(0, 15);
            if (shortest.digits.size() > 15 && shortest.digits[15] >= '5') {
                size_t i = cut.size();
                while (i > 0 && cut[i - 1] == '9') {
                    cut[--i] = '0';
                }
                if (i == 0) {
                    cut = "1";
                } else {
                    cut[i - 1]++;
                }
            }
            while (cut.size() > 1 && cut.back() == '0') {
                cut.pop_back();
            }
            EXPECT_EQ(digits, cut) << text;
            continue;
        }
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        double parsed = 0;
        EXPECT_TRUE(convertStringToDouble(TextView::fromCString(text.c_str()), parsed, true, 0));
        EXPECT_EQ(parsed, value) << text;
    }
}

TEST(FormatDouble, FixedMode) {
    const FormatCase cases[] = {
        {0.5, kNumberFormatFixed, 0, kNewPrintingContent, "0"},
        {0.5, kNumberFormatFixed, 0, kOldPrintingContent, "1."},
        {0.5, kNumberFormatFixed, 1, kNewPrintingContent, "0.5"},
        {0.006, kNumberFormatFixed, 2, kOldPrintingContent, "0.01"},
        {0.006, kNumberFormatFixed, 2, kNewPrintingContent, "0.00"},
        {0.016, kNumberFormatFixed, 2, kOldPrintingContent, "0.02"},
        {0.016, kNumberFormatFixed, 2, kNewPrintingContent, "0.02"},
        {0.0006, kNumberFormatFixed, 2, kOldPrintingContent, "0.01"},
        {0.0006, kNumberFormatFixed, 2, kNewPrintingContent, "0.00"},
        {0.05, kNumberFormatFixed, 1, kOldPrintingContent, "0.1"},
        {0.05, kNumberFormatFixed, 0, kOldPrintingContent, "1."},
        {0.25, kNumberFormatFixed, 1, kNewPrintingContent, "0.3"},  // exact tie goes up
        {2.5, kNumberFormatFixed, 0, kNewPrintingContent, "3"},
        {2.5, kNumberFormatFixed, 0, kOldPrintingContent, "3"},
        {0.125, kNumberFormatFixed, 2, kNewPrintingContent, "0.13"},
        {0.375, kNumberFormatFixed, 2, kNewPrintingContent, "0.38"},
        {1023.5, kNumberFormatFixed, 0, kNewPrintingContent, "1024"},
        {0.7, kNumberFormatFixed, 0, kOldPrintingContent, "1."},
        {0.4, kNumberFormatFixed, 0, kOldPrintingContent, "0."},
        {0.0, kNumberFormatFixed, 0, kOldPrintingContent, "0"},
        {0.01, kNumberFormatFixed, 2, kOldPrintingContent, "0.01"},
        {0.00999, kNumberFormatFixed, 2, kNewPrintingContent, "0.00"},
        {0.00999, kNumberFormatFixed, 2, kOldPrintingContent, "0.01"},
        {0.0049, kNumberFormatFixed, 2, kOldPrintingContent, "0.00"},
        {9.5, kNumberFormatFixed, 0, kNewPrintingContent, "10"},
        {-1.5, kNumberFormatFixed, 0, kNewPrintingContent, "-2"},
        {1.005, kNumberFormatFixed, 2, kNewPrintingContent, "1.00"},  // 1.00499999999999989...
        {1.45, kNumberFormatFixed, 1, kNewPrintingContent, "1.4"},    // 1.44999999999999995...
        {0.995, kNumberFormatFixed, 2, kNewPrintingContent, "0.99"},
        {0.9951, kNumberFormatFixed, 2, kNewPrintingContent, "1.00"},
        {99.995, kNumberFormatFixed, 2, kNewPrintingContent, "100.00"},  // 99.99500000000000454...
        {99.9949, kNumberFormatFixed, 2, kNewPrintingContent, "99.99"},
        {99.9951, kNumberFormatFixed, 2, kNewPrintingContent, "100.00"},
        {123.456, kNumberFormatFixed, 2, kNewPrintingContent, "123.46"},
        {0.0, kNumberFormatFixed, 2, kNewPrintingContent, "0.00"},
        {-0.0, kNumberFormatFixed, 2, kNewPrintingContent, "0.00"},
        {0.0, kNumberFormatFixed, 0, kNewPrintingContent, "0"},
        {-0.0001, kNumberFormatFixed, 2, kNewPrintingContent, "-0.00"},
        {1e20, kNumberFormatFixed, 2, kNewPrintingContent, "100000000000000000000.00"},
        {123456789012345680000.0, kNumberFormatFixed, 0, kNewPrintingContent, "123456789012345683968"},
        {0.1, kNumberFormatFixed, 20, kNewPrintingContent, "0.10000000000000000555"},
        {0.1, kNumberFormatFixed, 21, kNewPrintingContent, "0.100000000000000005551"},
        {5e-324, kNumberFormatFixed, 20, kNewPrintingContent, "0.00000000000000000000"},
        {kMaxDouble, kNumberFormatFixed, 0, kNewPrintingContent,
         "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878"
         "17154045"
         "895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586850845"
         "51339423"
         "04583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

// value with `places` fraction digits, rounded half up from its exact value
// (which the C library prints in full: a double of at least 1 has at most 52
// fraction digits).
std::string referenceFixed(double value, int places) {
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
    std::string text = exact;
    size_t point = text.find('.');
    std::string kept = text.substr(0, point) + text.substr(point + 1, static_cast<size_t>(places));
    if (text[point + 1 + static_cast<size_t>(places)] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') {
            kept[static_cast<size_t>(i--)] = '0';
        }
        if (i < 0) {
            kept.insert(0, "1");
            point++;
        } else {
            kept[static_cast<size_t>(i)]++;
        }
    }
    if (places > 0) {
        kept.insert(point, ".");
    }
    return (value < 0 ? "-" : "") + kept;
}

TEST(FormatDouble, FixedModeMatchesExactRoundingFromOneUp) {
    RandomDoubles random(777);
    for (int i = 0; i < 3000; i++) {
        // Large values have few fraction bits, so exact ties come up often.
        double value = random.scaled(0, 64);
        if (random.bits() & 1) {
            value = -value;
        }
        int places = static_cast<int>(random.bits() % 21);
        EXPECT_EQ(format(value, kNumberFormatFixed, places), referenceFixed(value, places));
    }
}

TEST(FormatDouble, PrecisionMode) {
    const FormatCase cases[] = {
        {123.456, kNumberFormatPrecision, 2, 0, "1.2e+2"},
        {0.00001234, kNumberFormatPrecision, 2, 0, "0.000012"},
        {0.000000012345, kNumberFormatPrecision, 3, 0, "0.0000000123"},
        {0.96, kNumberFormatPrecision, 1, 0, "1"},
        {99.96, kNumberFormatPrecision, 3, 0, "100"},
        {999.6, kNumberFormatPrecision, 3, 0, "1.00e+3"},
        {0.0000999, kNumberFormatPrecision, 2, 0, "0.00010"},
        {0.96875, kNumberFormatPrecision, 1, 0, "1"},  // fast mode carry
        {0.0, kNumberFormatPrecision, 3, 0, "0.00"},
        {1.0, kNumberFormatPrecision, 1, 0, "1"},
        {10.0, kNumberFormatPrecision, 1, 0, "1e+1"},
        {-10.0, kNumberFormatPrecision, 2, 0, "-10"},
        {1.25, kNumberFormatPrecision, 2, 0, "1.3"},    // exact tie goes up
        {1.35, kNumberFormatPrecision, 2, 0, "1.4"},    // 1.350000000000000088...
        {2.675, kNumberFormatPrecision, 3, 0, "2.67"},  // 2.67499999999999982...
        {123456.0, kNumberFormatPrecision, 21, 0, "123456.000000000000000"},
        {0.1, kNumberFormatPrecision, 21, 0, "0.100000000000000005551"},
        {1e21, kNumberFormatPrecision, 21, 0, "1.00000000000000000000e+21"},
        {kMaxDouble, kNumberFormatPrecision, 3, 0, "1.80e+308"},
        // Exact ties go up where the standard library goes to the even digit.
        {290843009948730.5, kNumberFormatPrecision, 15, 0, "290843009948731"},
        {290843009948731.5, kNumberFormatPrecision, 15, 0, "290843009948732"},
        {0.125, kNumberFormatPrecision, 2, 0, "0.13"},
        {4.5e15, kNumberFormatPrecision, 1, 0, "5e+15"},
        {9.5, kNumberFormatPrecision, 1, 0, "1e+1"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatDouble, ExponentialMode) {
    const FormatCase cases[] = {
        {12345.0, kNumberFormatExponential, 2, 0, "1.23e+4"},
        {9.5, kNumberFormatExponential, 0, 0, "1e+1"},
        {1.256, kNumberFormatExponential, 2, 0, "1.26e+0"},
        {1.5, kNumberFormatExponential, 0, 0, "2e+0"},
        {2.5, kNumberFormatExponential, 0, 0, "3e+0"},
        {-1.5, kNumberFormatExponential, 0, 0, "-2e+0"},
        {0.0, kNumberFormatExponential, 2, 0, "0.00e+0"},
        {0.000001, kNumberFormatExponential, 0, 0, "1e-6"},
        {1e21, kNumberFormatExponential, 3, 0, "1.000e+21"},
        {5e-324, kNumberFormatExponential, 2, 0, "4.94e-324"},
        {kMaxDouble, kNumberFormatExponential, 20, 0, "1.79769313486231570815e+308"},
        {9.9999, kNumberFormatExponential, 2, 0, "1.00e+1"},
        {12355.0, kNumberFormatExponential, 2, 0, "1.24e+4"},
        {12345.0, kNumberFormatExponential, 3, 0, "1.235e+4"},
        {290843009948730.5, kNumberFormatExponential, 14, 0, "2.90843009948731e+14"},
        {0.5, kNumberFormatExponential, 0, 0, "5e-1"},
    };
    expectFormats(std::begin(cases), std::end(cases));
}

// The exponential form with `places` fraction digits, rounded half up.
std::string referenceExponential(double value, int places) {
    ShortestDigits rounded = referenceRounded(value, places + 1);
    std::string digits = rounded.digits;
    digits.resize(static_cast<size_t>(places + 1), '0');
    std::string text = value < 0 ? "-" : "";
    text += digits[0];
    if (places > 0) {
        text += "." + digits.substr(1);
    }
    int exponent = rounded.k - 1;
    return text + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
}

std::string significantDigits(const std::string& text) {
    std::string digits;
    for (char c : text.substr(0, text.find('e'))) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits.erase(0, digits.find_first_not_of('0'));
}

TEST(FormatDouble, PrecisionAndExponentialMatchExactRounding) {
    RandomDoubles random(2718);
    for (int i = 0; i < 3000; i++) {
        // Every magnitude, and values with few fraction bits where ties come up.
        double value = (i % 2 == 0) ? random.next() : random.scaled(0, 64);
        if (value == 0) {
            continue;
        }
        int places = static_cast<int>(random.bits() % 21);
        std::string expected = referenceExponential(value, places);
        EXPECT_EQ(format(value, kNumberFormatExponential, places), expected);

        // The same digits in the precision mode, whatever its layout.
        std::string precise = format(value, kNumberFormatPrecision, places + 1);
        EXPECT_EQ(significantDigits(precise), significantDigits(expected)) << precise;
        EXPECT_EQ(std::strtod(precise.c_str(), nullptr), std::strtod(expected.c_str(), nullptr)) << precise;
    }
}

TEST(FormatDouble, RefusesPrecisionsOutOfRange) {
    char out[kDoubleTextCapacity];
    EXPECT_EQ(formatDouble(1.5, kNumberFormatFixed, -1, 0, out), 0u);
    EXPECT_EQ(formatDouble(1.5, kNumberFormatFixed, kMaxFormatPrecision + 1, 0, out), 0u);
    EXPECT_EQ(formatDouble(1.5, kNumberFormatPrecision, 0, 0, out), 0u);
    EXPECT_EQ(formatDouble(1.5, kNumberFormatNormal, 0, 0, out), 0u);
    EXPECT_EQ(formatDouble(1.5, kNumberFormatExponential, 0, 0, out), 4u);  // 2e+0
}

TEST(FormatDouble, LongestResultsFitTheBuffer) {
    // The longest layouts: every digit of the largest double with the most
    // places, and the smallest subnormal in the positional precision layout.
    EXPECT_EQ(format(-kMaxDouble, kNumberFormatFixed, kMaxFormatPrecision).size(), 1u + 309 + 1 + 21);
    EXPECT_EQ(format(-5e-324, kNumberFormatPrecision, kMaxFormatPrecision).size(), 3u + 323 + 21);
}

// ---- Integers in a radix -------------------------------------------------------

TEST(ConvertIntegerToText, WritesAtTheEndOfTheBuffer) {
    struct Case {
        int32_t value;
        int32_t radix;
        bool unsignedMode;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, false, "0"},
        {-2147483648, 10, false, "-2147483648"},
        {-2147483648, 16, false, "-80000000"},
        {-2147483648, 10, true, "2147483648"},
        {255, 16, false, "ff"},
        {-1, 16, true, "ffffffff"},
        {-1, 2, false, "-1"},
        {-1, 2, true, "11111111111111111111111111111111"},
        {2147483647, 36, false, "zik0zj"},
        {35, 36, false, "z"},
    };
    for (const Case& c : cases) {
        // Exactly large enough, then one short.
        int32_t size = static_cast<int32_t>(std::string(c.text).size()) + 1;
        auto buffer = std::make_unique<char[]>(static_cast<size_t>(size));
        int32_t length = size;
        char* text = convertIntegerToText(c.value, buffer.get(), length, c.radix, c.unsignedMode);
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(length, size - 1);
        EXPECT_EQ(text, buffer.get());

        auto shorter = std::make_unique<char[]>(static_cast<size_t>(size - 1));
        length = size - 1;
        EXPECT_EQ(convertIntegerToText(c.value, shorter.get(), length, c.radix, c.unsignedMode), nullptr);
    }
}

TEST(ConvertIntegerToText, RefusesRadixOutOfRange) {
    char buffer[kIntegerTextCapacity];
    for (int32_t radix : {-1, 0, 1, 37}) {
        int32_t length = kIntegerTextCapacity;
        EXPECT_EQ(convertIntegerToText(255, buffer, length, radix, false), nullptr);
    }
}

TEST(FormatDoubleRadix, IntegerPartExactlyInEveryRadix) {
    struct Case {
        double value;
        int32_t radix;
        const char* text;
    };
    const Case cases[] = {
        {255, 16, "ff"},
        {-255.9, 16, "-ff"},
        {0.5, 2, "0"},
        {-0.5, 2, "0"},
        {1.5, 2, "1"},
        {35, 36, "z"},
        {9007199254740994.0, 10, "9007199254740994"},
        {1e21, 10, "1000000000000000000000"},
        {std::ldexp(1.0, 60), 3, "21200101122222021102111220121112212101"},
        {std::ldexp(1.0, 60), 36, "8rc4kbdvss1s"},
        {123456789012345680000.0, 10, "123456789012345683968"},
    };
    for (const Case& c : cases) {
        char out[kDoubleRadixTextCapacity];
        uint32_t length = formatDoubleRadix(c.value, c.radix, out);
        EXPECT_EQ(std::string(out, length), c.text);
    }
    char out[kDoubleRadixTextCapacity];
    uint32_t length = formatDoubleRadix(-kMaxDouble, 2, out);
    EXPECT_EQ(std::string(out, length), "-" + std::string(53, '1') + std::string(971, '0'));
    EXPECT_EQ(formatDoubleRadix(10, 1, out), 0u);
    EXPECT_EQ(formatDoubleRadix(10, 37, out), 0u);
}

TEST(FormatDoubleRadix, DigitsSumToTheValue) {
    RandomDoubles random(55);
    for (int i = 0; i < 1000; i++) {
        double value = std::trunc(random.scaled(0, 63));
        int32_t radix = 2 + static_cast<int32_t>(random.bits() % 35);
        char out[kDoubleRadixTextCapacity];
        uint32_t length = formatDoubleRadix(value, radix, out);
        // Exact in long double below 2^64.
        long double sum = 0;
        for (uint32_t j = 0; j < length; j++) {
            int32_t digit = digitValue(static_cast<char16_t>(out[j]));
            ASSERT_GE(digit, 0);
            ASSERT_LT(digit, radix);
            sum = sum * radix + digit;
        }
        EXPECT_EQ(sum, static_cast<long double>(value)) << out << " radix " << radix;
    }
}

}  // namespace
}  // namespace Nerith
