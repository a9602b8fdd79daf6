#include "vm/numbers/BigInteger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace Nerith {
namespace {

std::vector<uint32_t> wordsOf(const BigInteger& value) {
    std::vector<uint32_t> words;
    for (int32_t i = 0; i < value.wordCount(); i++) {
        words.push_back(value.word(i));
    }
    return words;
}

BigInteger fromDouble(double d) {
    BigInteger value;
    value.setFromDouble(d);
    return value;
}

// 2^exponent as a big integer.
BigInteger powerOfTwo(uint32_t exponent) {
    BigInteger value = fromDouble(1.0);
    value.lshift(exponent, value);
    return value;
}

TEST(BigInteger, SetFromDoubleKeepsTheIntegerPart) {
    struct Case {
        double value;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {0.0, {0}},
        {1.5, {1}},
        {0.75, {0}},
        {4294967295.0, {0xFFFFFFFF}},
        {4294967296.0, {0, 1}},
        {std::ldexp(1.0, 60), {0, 0x10000000}},
        {9007199254740991.0, {0xFFFFFFFF, 0x1FFFFF}},
        {std::ldexp(1.0, 100) + std::ldexp(1.0, 48), {0, 0x10000, 0, 0x10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wordsOf(fromDouble(c.value)), c.words) << c.value;
    }
}

TEST(BigInteger, ToDoubleRoundsToNearestEven) {
    struct Case {
        BigInteger value;
        double expected;
    };
    auto plus = [](BigInteger value, double small) {
        BigInteger addend = fromDouble(small);
        value.addOrSubtract(addend, true, value);
        return value;
    };
    const BigInteger twoTo53 = powerOfTwo(53);
    const BigInteger twoTo80 = powerOfTwo(80);
    const Case cases[] = {
        {fromDouble(12345.0), 12345.0},
        {plus(twoTo53, 1), 9007199254740992.0},                     // tie, even stays
        {plus(twoTo53, 3), 9007199254740996.0},                     // tie, odd goes up
        {plus(twoTo53, 2), 9007199254740994.0},                     // exact
        {plus(twoTo80, std::ldexp(1.0, 27)), std::ldexp(1.0, 80)},  // tie to even
        {plus(plus(twoTo80, std::ldexp(1.0, 27)), 1), std::ldexp(1.0, 80) + std::ldexp(1.0, 28)},  // sticky
        {powerOfTwo(1023), std::ldexp(1.0, 1023)},
        {powerOfTwo(1024), INFINITY},
        {powerOfTwo(2000), INFINITY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toDouble(), c.expected);
    }
    // Just below 2^1024: the largest double, and the halfway point above it
    // rounds to infinity.
    BigInteger largest = fromDouble(1.7976931348623157e308);
    EXPECT_EQ(largest.toDouble(), 1.7976931348623157e308);
    BigInteger halfway = plus(largest, 0);
    BigInteger halfUlp = powerOfTwo(970);
    halfway.addOrSubtract(halfUlp, true, halfway);
    EXPECT_EQ(halfway.toDouble(), INFINITY);
}

TEST(BigInteger, ToDoubleMatchesTheDoubleItCameFrom) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; i++) {
        double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 900));
        EXPECT_EQ(fromDouble(value).toDouble(), value);
    }
}

TEST(BigInteger, CompareOrdersByCountThenWords) {
    const BigInteger small = fromDouble(7);
    const BigInteger large = fromDouble(4294967296.0);
    const BigInteger largePlus = fromDouble(4294967297.0);
    EXPECT_EQ(small.compare(large), -1);
    EXPECT_EQ(large.compare(small), 1);
    EXPECT_EQ(large.compare(largePlus), -1);
    EXPECT_EQ(largePlus.compare(fromDouble(4294967297.0)), 0);
}

TEST(BigInteger, MultAndIncrementCarriesIntoANewWord) {
    BigInteger value = fromDouble(4294967295.0);
    value.multAndIncrementBy(10, 7);
    EXPECT_EQ(wordsOf(value), (std::vector<uint32_t>{0xFFFFFFFD, 9}));

    BigInteger zero;
    zero.multAndIncrementBy(10, 0);
    EXPECT_TRUE(zero.isZero());
    zero.multAndIncrementBy(10, 3);
    EXPECT_EQ(wordsOf(zero), std::vector<uint32_t>{3});
}

TEST(BigInteger, MultIsSchoolbookAndNormalised) {
    BigInteger product;
    fromDouble(4294967295.0).mult(fromDouble(4294967295.0), product);
    EXPECT_EQ(wordsOf(product), (std::vector<uint32_t>{1, 0xFFFFFFFE}));
    fromDouble(0).mult(powerOfTwo(100), product);
    EXPECT_TRUE(product.isZero());
    powerOfTwo(70).mult(powerOfTwo(90), product);
    EXPECT_EQ(product.compare(powerOfTwo(160)), 0);
}

TEST(BigInteger, ShiftsByWordsAndBits) {
    BigInteger result;
    fromDouble(0).lshift(100, result);
    EXPECT_TRUE(result.isZero());
    fromDouble(3).lshift(63, result);
    EXPECT_EQ(wordsOf(result), (std::vector<uint32_t>{0, 0x80000000, 1}));
    result.rshift(63, result);
    EXPECT_EQ(wordsOf(result), std::vector<uint32_t>{3});
    fromDouble(3).rshift(2, result);
    EXPECT_TRUE(result.isZero());
    powerOfTwo(200).rshift(500, result);
    EXPECT_TRUE(result.isZero());
    // In place, by whole words.
    BigInteger value = fromDouble(0x12345678);
    value.lshift(64, value);
    EXPECT_EQ(wordsOf(value), (std::vector<uint32_t>{0, 0, 0x12345678}));
    value.rshift(68, value);
    EXPECT_EQ(wordsOf(value), std::vector<uint32_t>{0x1234567});
}

TEST(BigInteger, AddOrSubtract) {
    BigInteger result;
    fromDouble(5).addOrSubtract(fromDouble(7), false, result);
    EXPECT_EQ(wordsOf(result), std::vector<uint32_t>{2});
    fromDouble(7).addOrSubtract(fromDouble(5), false, result);
    EXPECT_EQ(wordsOf(result), std::vector<uint32_t>{2});
    fromDouble(7).addOrSubtract(fromDouble(7), false, result);
    EXPECT_TRUE(result.isZero());
    fromDouble(4294967295.0).addOrSubtract(fromDouble(1), true, result);
    EXPECT_EQ(wordsOf(result), (std::vector<uint32_t>{0, 1}));
    // Borrow across words, and the result shrinks.
    powerOfTwo(64).addOrSubtract(fromDouble(1), false, result);
    EXPECT_EQ(wordsOf(result), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST(BigInteger, QuickDivModGivesOneDigit) {
    struct Case {
        BigInteger dividend;
        BigInteger divisor;
        uint32_t quotient;
        BigInteger remainder;
    };
    BigInteger largeDivisor = powerOfTwo(95);
    largeDivisor.addOrSubtract(fromDouble(12345), true, largeDivisor);
    BigInteger nineTimes = largeDivisor;
    nineTimes.multAndIncrementBy(9, 0);
    BigInteger nineTimesPlus = nineTimes;
    nineTimesPlus.addOrSubtract(fromDouble(3), true, nineTimesPlus);
    // A one-word divisor under a two-word dividend.
    BigInteger twoWords = fromDouble(9.0 * 2147483648.0 + 5);
    const Case cases[] = {
        {fromDouble(95), fromDouble(10), 9, fromDouble(5)},
        {fromDouble(10), fromDouble(10), 1, fromDouble(0)},
        {fromDouble(3), fromDouble(10), 0, fromDouble(3)},
        {nineTimes, largeDivisor, 9, fromDouble(0)},
        {nineTimesPlus, largeDivisor, 9, fromDouble(3)},
        {twoWords, fromDouble(2147483648.0), 9, fromDouble(5)},
    };
    for (const Case& c : cases) {
        BigInteger quotient;
        BigInteger remainder;
        c.dividend.quickDivMod(c.divisor, remainder, quotient);
        EXPECT_EQ(wordsOf(quotient), std::vector<uint32_t>{c.quotient});
        EXPECT_EQ(remainder.compare(c.remainder), 0);

        BigInteger inPlace = c.dividend;
        inPlace.divideBy(c.divisor, quotient);
        EXPECT_EQ(wordsOf(quotient), std::vector<uint32_t>{c.quotient});
        EXPECT_EQ(inPlace.compare(c.remainder), 0);
    }
}

TEST(BigInteger, CopyWordsTakesARange) {
    BigInteger source = powerOfTwo(64);
    source.addOrSubtract(fromDouble(7), true, source);
    BigInteger low;
    low.copyWords(source, 0, 1);
    EXPECT_EQ(wordsOf(low), std::vector<uint32_t>{7});
    BigInteger high;
    high.copyWords(source, 2, 1);
    EXPECT_EQ(wordsOf(high), std::vector<uint32_t>{1});
}

TEST(BigInteger, PowersOfTenAtTheCapacityLimit) {
    // 10^1200 (3987 bits) is the largest power the parser builds.
    BigInteger value = fromDouble(1);
    multiplyByPowerOfTen(value, 1200);
    EXPECT_EQ(value.bitLength(), 3987u);
    BigInteger quotient;
    BigInteger tenth = fromDouble(1);
    multiplyByPowerOfTen(tenth, 1199);
    value.quickDivMod(tenth, value, quotient);
    // Ten times the divisor: the capped estimate 9 is corrected once.
    EXPECT_EQ(wordsOf(quotient), std::vector<uint32_t>{10});
    EXPECT_TRUE(value.isZero());
}

}  // namespace
}  // namespace Nerith
