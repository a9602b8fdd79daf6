// The number printer's shortcuts against its general route (the standard
// library's digits): the same text for every mode, precision and
// compatibility bit over random doubles, every binary exponent, the
// neighbours of the powers of ten, exact ties and the ends of the range;
// the shortest digits against std::to_chars; the table of powers of ten and
// the logarithms behind them against exact integer arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "vm/numbers/BigInteger.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/numbers/PowersOfTen.h"
#include "vm/numbers/ShortestDecimal.h"

namespace Nerith {
namespace {

// Positive finite doubles of every kind the shortcuts treat apart.
std::vector<double> shortcutInputs() {
    std::vector<double> values;
    std::mt19937_64 random(2718);
    // Every binary exponent, with the smallest, the largest and random
    // significands.
    for (uint64_t biased = 0; biased < 2047; biased++) {
        for (uint64_t fraction : {uint64_t{0}, uint64_t{1}, (uint64_t{1} << 52) - 1, random() >> 12}) {
            const double value = std::bit_cast<double>((biased << 52) | fraction);
            if (value > 0)
                values.push_back(value);
        }
    }
    // Each power of ten that is a double's neighbourhood, and its neighbours.
    for (int exponent = -323; exponent <= 308; exponent++) {
        const double power = std::strtod(("1e" + std::to_string(exponent)).c_str(), nullptr);
        for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, INFINITY)})
            if (value > 0 && std::isfinite(value))
                values.push_back(value);
    }
    // Exact ties at some precision: halves, quarters and eighths of integers,
    // and short decimals that are exact in binary.
    for (int i = 0; i < 400; i++) {
        const double integer = double(random() >> (11 + random() % 53));
        for (double fraction : {0.5, 0.25, 0.125, 0.375, 0.0625})
            values.push_back(integer + fraction);
        values.push_back(std::ldexp(double(random() % 100000 * 10 + 5), -int(random() % 20)));
    }
    values.push_back(290843009948730.5);
    values.push_back(0.5);
    values.push_back(9.5);
    values.push_back(std::numeric_limits<double>::max());
    values.push_back(std::numeric_limits<double>::denorm_min());
    values.push_back(std::numeric_limits<double>::min());
    // Random bit patterns, and the magnitudes scripts print most.
    while (values.size() < 12000) {
        const double bits = std::bit_cast<double>(random() >> 1);
        if (std::isfinite(bits) && bits > 0)
            values.push_back(bits);
        const double mantissa = 1.0 + double(random() >> 12) * 0x1p-52;
        values.push_back(std::scalbn(mantissa, int(random() % 140) - 70));
    }
    return values;
}

std::string formatted(double value, NumberFormatMode mode, int32_t precision, uint32_t flags, bool general) {
    char out[kDoubleTextCapacity];
    const uint32_t length = general ? formatDoubleByGeneralRoute(value, mode, precision, flags, out)
                                    : formatDouble(value, mode, precision, flags, out);
    return std::string(out, length);
}

TEST(NumberShortcuts, EveryModeWritesTheGeneralRoutesText) {
    const std::vector<double> values = shortcutInputs();
    size_t compared = 0;
    for (size_t i = 0; i < values.size(); i++) {
        // Both signs; every value in the normal mode, a third of them in
        // each other mode at every precision.
        const double value = i % 2 == 0 ? values[i] : -values[i];
        auto expectSame = [&](NumberFormatMode mode, int32_t precision, uint32_t flags) {
            const std::string general = formatted(value, mode, precision, flags, true);
            ASSERT_EQ(formatted(value, mode, precision, flags, false), general)
                << "mode " << mode << " precision " << precision << " flags " << flags << " of "
                << std::bit_cast<uint64_t>(value);
            compared++;
        };
        expectSame(kNumberFormatNormal, 15, 0);
        switch (i % 3) {
            case 0:
                for (int32_t places = 0; places <= kMaxFormatPrecision; places++) {
                    expectSame(kNumberFormatFixed, places, kCompatFixedPointPrinting);
                    expectSame(kNumberFormatFixed, places, 0);
                }
                break;
            case 1:
                for (int32_t digits = 1; digits <= kMaxFormatPrecision; digits++)
                    expectSame(kNumberFormatPrecision, digits, 0);
                break;
            default:
                for (int32_t places = 0; places <= kMaxFormatPrecision; places++)
                    expectSame(kNumberFormatExponential, places, 0);
                break;
        }
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(compared, 300000u);
    // Zero, whose sign the text never shows.
    for (double zero : {0.0, -0.0}) {
        for (int32_t precision = 1; precision <= kMaxFormatPrecision; precision++) {
            for (NumberFormatMode mode :
                 {kNumberFormatNormal, kNumberFormatFixed, kNumberFormatPrecision, kNumberFormatExponential})
                EXPECT_EQ(formatted(zero, mode, precision, 0, false),
                          formatted(zero, mode, precision, 0, true));
        }
    }
}

// The digits and exponent of the standard library's shortest scientific form.
ShortestDecimal standardShortest(double positive) {
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text, positive, std::chars_format::scientific).ptr;
    const std::string form(text, size_t(end - text));
    const size_t mark = form.find('e');
    std::string digits = form.substr(0, mark);
    if (digits.size() > 1)
        digits.erase(1, 1);
    const int32_t exponent = std::stoi(form.substr(mark + 1)) - int32_t(digits.size()) + 1;
    return {std::stoull(digits), exponent};
}

TEST(NumberShortcuts, ShortestDigitsAreTheStandardLibrarys) {
    std::vector<double> values = shortcutInputs();
    std::mt19937_64 random(31415);
    while (values.size() < 400000) {
        const double value = std::bit_cast<double>(random() >> 1);
        if (std::isfinite(value) && value > 0)
            values.push_back(value);
    }
    for (const double value : values) {
        const ShortestDecimal expected = standardShortest(value);
        const ShortestDecimal shortest = shortestDecimal(value);
        ASSERT_EQ(shortest.significand, expected.significand) << std::bit_cast<uint64_t>(value);
        ASSERT_EQ(shortest.exponent, expected.exponent) << std::bit_cast<uint64_t>(value);
    }
}

// m x 2^twos x 10^tens as an integer, where no exponent may be negative.
BigInteger scaled(uint32_t m, int32_t twos, int32_t tens) {
    BigInteger value;
    value.setFromDouble(m);
    multiplyByPowerOfTen(value, uint32_t(tens));
    value.lshift(uint32_t(twos), value);
    return value;
}

// The sign of a x 2^p x 10^q - b x 2^r x 10^s, negative exponents moved to
// the other side.
int compareScaled(uint32_t a, int32_t p, int32_t q, uint32_t b, int32_t r, int32_t s) {
    const int32_t twos = std::min(p, r);
    const int32_t tens = std::min(q, s);
    return scaled(a, p - twos, q - tens).compare(scaled(b, r - twos, s - tens));
}

TEST(NumberShortcuts, LogarithmsOfPowersAreExactOverTheRangeUsed) {
    for (int32_t e = -1100; e <= 1100; e++) {
        // 10^d <= 2^e < 10^(d+1), and 10^d <= 3 x 2^(e-2) < 10^(d+1).
        const int32_t d = floorLog10OfPowerOfTwo(e);
        ASSERT_LE(compareScaled(1, 0, d, 1, e, 0), 0) << e;
        ASSERT_LT(compareScaled(1, e, 0, 1, 0, d + 1), 0) << e;
        const int32_t t = floorLog10OfThreeQuartersPowerOfTwo(e);
        ASSERT_LE(compareScaled(1, 0, t, 3, e - 2, 0), 0) << e;
        ASSERT_LT(compareScaled(3, e - 2, 0, 1, 0, t + 1), 0) << e;
    }
    for (int32_t e = -400; e <= 400; e++) {
        // 2^b <= 10^e < 2^(b+1).
        const int32_t b = floorLog2OfPowerOfTen(e);
        ASSERT_LE(compareScaled(1, b, 0, 1, 0, e), 0) << e;
        ASSERT_LT(compareScaled(1, 0, e, 1, b + 1, 0), 0) << e;
    }
}

TEST(NumberShortcuts, PowersOfTenHoldTheirLeading128Bits) {
    for (int32_t k = kSmallestPowerOfTen; k <= kLargestPowerOfTen; k++) {
        const PowerOfTenSignificand& power = powerOfTenSignificand(k);
        ASSERT_NE(power.high >> 63, 0u) << k;
        BigInteger significand;
        for (uint64_t word : {power.high, power.low}) {
            for (int half : {32, 0}) {
                significand.lshift(32, significand);
                BigInteger part;
                part.setFromDouble(double(uint32_t(word >> half)));
                significand.addOrSubtract(part, true, significand);
            }
        }
        // The significand T of 10^k: T x 2^e <= 10^k < (T + 1) x 2^e with
        // e = floor(log2 10^k) - 127.
        const int32_t e = floorLog2OfPowerOfTen(k) - 127;
        BigInteger next = significand;
        BigInteger one;
        one.setFromDouble(1);
        next.addOrSubtract(one, true, next);
        auto compareWithPower = [&](const BigInteger& t) {
            BigInteger power;
            power.setFromDouble(1);
            multiplyByPowerOfTen(power, uint32_t(std::abs(k)));
            BigInteger left;
            BigInteger right;
            if (k >= 0) {
                if (e >= 0) {
                    t.lshift(uint32_t(e), left);
                    return left.compare(power);
                }
                power.lshift(uint32_t(-e), right);
                return t.compare(right);
            }
            // t x 2^e against 10^-n: t x 10^n against 2^-e.
            t.mult(power, left);
            right.setFromDouble(1);
            right.lshift(uint32_t(-e), right);
            return left.compare(right);
        };
        ASSERT_LE(compareWithPower(significand), 0) << k;
        ASSERT_GT(compareWithPower(next), 0) << k;
    }
}

}  // namespace
}  // namespace Nerith
