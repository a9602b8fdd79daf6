#include "vm/numbers/DigitGenerator.h"

#include <bit>
#include <cmath>
#include <cstdlib>

#include "vm/numbers/MathUtils.h"

namespace Nerith {

namespace {

// value = mantissa x 2^exponent with the mantissa as the format stores it
// (53 bits for normal numbers, fewer for subnormal ones).
struct Decomposed {
    uint64_t mantissa;
    int32_t exponent;
    // The gap to the next lower double is half the gap to the next higher one
    // (the mantissa is a power of two and the exponent is not the smallest).
    bool unequalGaps;
};

Decomposed decompose(double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    int32_t biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0) {
        return {fraction, -1074, false};
    }
    return {fraction | (uint64_t{1} << 52), biased - 1075, fraction == 0 && biased > 1};
}

// Below this sum of significant mantissa bits and binary exponent magnitude,
// every step of digit extraction is exact in double arithmetic.
constexpr int32_t kFastModeLimit = 50;

// A decimal string of at most this many significant digits reads back to a
// different double than every other such string, so for a double whose exact
// value has no more digits, those digits are also the shortest ones.
constexpr int32_t kUniqueDigitCount = 15;

void setSmall(BigInteger& target, uint64_t value) {
    target.setFromDouble(static_cast<double>(value));
}

void setPowerOfTwo(BigInteger& target, uint32_t exponent) {
    target.setFromDouble(1.0);
    target.lshift(exponent, target);
}

}  // namespace

DigitGenerator::DigitGenerator(double value, bool exactDigits) {
    if (!setUpFast(value, exactDigits)) {
        setUpBig(value, exactDigits);
    }
}

bool DigitGenerator::setUpFast(double value, bool exactDigits) {
    Decomposed parts = decompose(value);
    int trailingZeros = std::countr_zero(parts.mantissa);
    uint64_t significant = parts.mantissa >> trailingZeros;
    int32_t exponent = parts.exponent + trailingZeros;
    if (std::bit_width(significant) + std::abs(exponent) >= kFastModeLimit) {
        return false;
    }

    // The integer part has fewer than 50 bits, so each division by 10 is
    // exact; the fraction has fewer than 50 bits below the point, so each
    // multiplication by 10 is exact and drops one of them.
    double integerPart = std::floor(value);
    double fraction = value - integerPart;
    uint8_t reversed[kMaxFastDigits];
    int32_t integerDigits = 0;
    for (double rest = integerPart; rest > 0;) {
        double quotient = std::floor(rest / 10);
        reversed[integerDigits++] = static_cast<uint8_t>(saturatingDoubleToInt32(rest - quotient * 10));
        rest = quotient;
    }
    int32_t count = 0;
    while (count < integerDigits) {
        digits_[count] = reversed[integerDigits - 1 - count];
        count++;
    }
    k_ = integerDigits;
    while (fraction > 0) {
        fraction *= 10;
        double digit = std::floor(fraction);
        fraction -= digit;
        if (count == 0 && digit == 0) {
            k_--;
        } else {
            digits_[count++] = static_cast<uint8_t>(saturatingDoubleToInt32(digit));
        }
    }

    if (!exactDigits && count > kUniqueDigitCount) {
        return false;
    }
    while (count > 1 && digits_[count - 1] == 0) {
        count--;
    }
    digitCount_ = count;
    fast_ = true;
    return true;
}

void DigitGenerator::setUpBig(double value, bool exactDigits) {
    Decomposed parts = decompose(value);
    uint32_t gapShift = parts.unequalGaps ? 2 : 1;
    // value = r / s, with the distances to the neighbouring doubles' halfway
    // points as mPlus / s and mMinus / s.
    if (parts.exponent >= 0) {
        uint32_t exponent = static_cast<uint32_t>(parts.exponent);
        setSmall(r_, parts.mantissa);
        r_.lshift(exponent + gapShift, r_);
        setPowerOfTwo(s_, gapShift);
        setPowerOfTwo(mPlus_, exponent + gapShift - 1);
        setPowerOfTwo(mMinus_, exponent);
    } else {
        setSmall(r_, parts.mantissa << gapShift);
        setPowerOfTwo(s_, static_cast<uint32_t>(-parts.exponent) + gapShift);
        setSmall(mPlus_, gapShift);
        setSmall(mMinus_, 1);
    }

    // An estimate of k that is exact or one too small.
    int32_t log2Floor = parts.exponent + static_cast<int32_t>(std::bit_width(parts.mantissa)) - 1;
    k_ = static_cast<int32_t>(std::ceil(log2Floor * 0.3010299956639812 - 1e-10));
    if (k_ >= 0) {
        multiplyByPowerOfTen(s_, static_cast<uint32_t>(k_));
    } else {
        uint32_t scale = static_cast<uint32_t>(-k_);
        multiplyByPowerOfTen(r_, scale);
        multiplyByPowerOfTen(mPlus_, scale);
        multiplyByPowerOfTen(mMinus_, scale);
    }

    if (exactDigits) {
        // No margins: every digit of the value comes out, up to a remainder of 0.
        inclusive_ = true;
        mPlus_.setFromDouble(0);
        mMinus_.setFromDouble(0);
    } else {
        // Round-half-even reading: a decimal exactly halfway to a neighbour
        // reads back as this double only when its mantissa is even.
        inclusive_ = (parts.mantissa & 1) == 0;
    }

    // Correct k when the value (or its shortest rounding) reaches 10^k.
    while (reachesHigh(r_)) {
        s_.multAndIncrementBy(10, 0);
        k_++;
    }
}

bool DigitGenerator::reachesHigh(const BigInteger& remainder) {
    remainder.addOrSubtract(mPlus_, true, scratch_);
    int order = scratch_.compare(s_);
    return inclusive_ ? order >= 0 : order > 0;
}

int DigitGenerator::nextDigit() {
    if (finished_) {
        return -1;
    }
    if (fast_) {
        int digit = digits_[nextIndex_++];
        finished_ = nextIndex_ == digitCount_;
        return digit;
    }
    r_.multAndIncrementBy(10, 0);
    mPlus_.multAndIncrementBy(10, 0);
    mMinus_.multAndIncrementBy(10, 0);
    r_.quickDivMod(s_, r_, scratch_);
    int digit = static_cast<int>(scratch_.word(0));
    int lowOrder = r_.compare(mMinus_);
    bool low = inclusive_ ? lowOrder <= 0 : lowOrder < 0;
    bool high = reachesHigh(r_);
    if (!low && !high) {
        return digit;
    }
    finished_ = true;
    if (low && high) {
        // Both neighbours of the last digit read back: the nearer one, and on
        // a tie the even one (as ECMAScript's ToString asks). Only the
        // shortest form gets here: exact digits have no margins.
        r_.lshift(1, scratch_);
        int order = scratch_.compare(s_);
        if (order > 0 || (order == 0 && (digit & 1) != 0)) {
            digit++;
        }
    } else if (high) {
        digit++;
    }
    return digit;
}

}  // namespace Nerith
