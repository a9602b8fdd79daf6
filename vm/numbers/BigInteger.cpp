#include "vm/numbers/BigInteger.h"

#include <bit>
#include <cmath>

#include "vm/numbers/MathPow.h"

namespace Nerith {

void BigInteger::setWord(uint32_t value) {
    words_[0] = value;
    count_ = 1;
}

void BigInteger::trimLeadingZeros() {
    while (count_ > 1 && words_[count_ - 1] == 0) {
        count_--;
    }
}

uint32_t BigInteger::bitLength() const {
    uint32_t top = words_[count_ - 1];
    return static_cast<uint32_t>(count_ - 1) * 32 + static_cast<uint32_t>(std::bit_width(top));
}

void BigInteger::setFromDouble(double d) {
    int exponent = 0;
    double fraction = std::frexp(d, &exponent);
    // fraction is in [0.5, 1) or 0, so the mantissa has at most 53 bits.
    uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    words_[0] = static_cast<uint32_t>(mantissa);
    words_[1] = static_cast<uint32_t>(mantissa >> 32);
    count_ = 2;
    trimLeadingZeros();
    if (exponent >= 53) {
        lshift(static_cast<uint32_t>(exponent - 53), *this);
    } else {
        rshift(static_cast<uint32_t>(53 - exponent), *this);
    }
}

void BigInteger::copyWords(const BigInteger& other, int32_t start, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        words_[i] = other.words_[start + i];
    }
    count_ = count;
}

double BigInteger::toDouble() const {
    uint32_t bits = bitLength();
    if (bits <= 64) {
        uint64_t value = words_[0];
        if (count_ > 1) {
            value |= static_cast<uint64_t>(words_[1]) << 32;
        }
        if (bits <= 53) {
            return static_cast<double>(value);
        }
    }
    // The 53 mantissa bits, the rounding bit below them and whether anything
    // below the rounding bit is set.
    uint32_t shift = bits - 53;
    uint64_t mantissa = 0;
    for (uint32_t bit = bits; bit-- > shift;) {
        mantissa = (mantissa << 1) | ((words_[bit / 32] >> (bit % 32)) & 1);
    }
    uint32_t roundBit = (words_[(shift - 1) / 32] >> ((shift - 1) % 32)) & 1;
    bool sticky = false;
    for (uint32_t word = 0; word * 32 < shift - 1 && !sticky; word++) {
        uint32_t below = shift - 1 - word * 32;
        uint32_t mask = below >= 32 ? 0xFFFFFFFFu : ((1u << below) - 1);
        sticky = (words_[word] & mask) != 0;
    }
    if (roundBit && (sticky || (mantissa & 1))) {
        mantissa++;
        if (mantissa == (uint64_t{1} << 53)) {
            mantissa >>= 1;
            shift++;
        }
    }
    double scale = shift < 64 ? static_cast<double>(uint64_t{1} << shift) : mathPow(2.0, shift);
    return static_cast<double>(mantissa) * scale;
}

int BigInteger::compare(const BigInteger& other) const {
    if (count_ != other.count_) {
        return count_ > other.count_ ? 1 : -1;
    }
    for (int32_t i = count_ - 1; i >= 0; i--) {
        if (words_[i] != other.words_[i]) {
            return words_[i] > other.words_[i] ? 1 : -1;
        }
    }
    return 0;
}

void BigInteger::multAndIncrementBy(int32_t factor, int32_t addend) {
    uint64_t carry = static_cast<uint32_t>(addend);
    uint64_t multiplier = static_cast<uint32_t>(factor);
    for (int32_t i = 0; i < count_; i++) {
        uint64_t product = words_[i] * multiplier + carry;
        words_[i] = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        words_[count_++] = static_cast<uint32_t>(carry);
    }
    trimLeadingZeros();
}

void BigInteger::mult(const BigInteger& other, BigInteger& result) const {
    int32_t count = count_ + other.count_;
    for (int32_t i = 0; i < count; i++) {
        result.words_[i] = 0;
    }
    for (int32_t i = 0; i < count_; i++) {
        uint64_t carry = 0;
        uint64_t multiplier = words_[i];
        for (int32_t j = 0; j < other.count_; j++) {
            uint64_t product = multiplier * other.words_[j] + result.words_[i + j] + carry;
            result.words_[i + j] = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        result.words_[i + other.count_] = static_cast<uint32_t>(carry);
    }
    result.count_ = count;
    result.trimLeadingZeros();
}

void BigInteger::lshift(uint32_t bits, BigInteger& result) const {
    if (isZero()) {
        result.setWord(0);
        return;
    }
    int32_t wordShift = static_cast<int32_t>(bits / 32);
    uint32_t bitShift = bits % 32;
    int32_t count = count_;
    // From the top down, so that result may be this.
    if (bitShift == 0) {
        for (int32_t i = count - 1; i >= 0; i--) {
            result.words_[i + wordShift] = words_[i];
        }
        result.count_ = count + wordShift;
    } else {
        uint32_t top = words_[count - 1] >> (32 - bitShift);
        for (int32_t i = count - 1; i > 0; i--) {
            result.words_[i + wordShift] = (words_[i] << bitShift) | (words_[i - 1] >> (32 - bitShift));
        }
        result.words_[wordShift] = words_[0] << bitShift;
        result.count_ = count + wordShift;
        if (top != 0) {
            result.words_[result.count_++] = top;
        }
    }
    for (int32_t i = 0; i < wordShift; i++) {
        result.words_[i] = 0;
    }
}

void BigInteger::rshift(uint32_t bits, BigInteger& result) const {
    int32_t wordShift = static_cast<int32_t>(bits / 32);
    uint32_t bitShift = bits % 32;
    if (wordShift >= count_) {
        result.setWord(0);
        return;
    }
    int32_t count = count_ - wordShift;
    // From the bottom up, so that result may be this.
    for (int32_t i = 0; i < count; i++) {
        uint32_t low = words_[i + wordShift] >> bitShift;
        uint32_t high = (bitShift != 0 && i + 1 < count) ? words_[i + wordShift + 1] << (32 - bitShift) : 0;
        result.words_[i] = low | high;
    }
    result.count_ = count;
    result.trimLeadingZeros();
}

void BigInteger::addOrSubtract(const BigInteger& other, bool add, BigInteger& result) const {
    if (add) {
        const BigInteger& longer = count_ >= other.count_ ? *this : other;
        const BigInteger& shorter = count_ >= other.count_ ? other : *this;
        int32_t longCount = longer.count_;
        int32_t shortCount = shorter.count_;
        uint64_t carry = 0;
        for (int32_t i = 0; i < longCount; i++) {
            uint64_t sum = longer.words_[i] + carry + (i < shortCount ? shorter.words_[i] : 0);
            result.words_[i] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
        result.count_ = longCount;
        if (carry != 0) {
            result.words_[result.count_++] = static_cast<uint32_t>(carry);
        }
        return;
    }
    int order = compare(other);
    if (order == 0) {
        result.setWord(0);
        return;
    }
    const BigInteger& larger = order > 0 ? *this : other;
    const BigInteger& smaller = order > 0 ? other : *this;
    int32_t largeCount = larger.count_;
    int32_t smallCount = smaller.count_;
    uint64_t borrow = 0;
    for (int32_t i = 0; i < largeCount; i++) {
        uint64_t subtrahend = (i < smallCount ? smaller.words_[i] : 0) + borrow;
        uint64_t minuend = larger.words_[i];
        borrow = minuend < subtrahend ? 1 : 0;
        result.words_[i] = static_cast<uint32_t>(minuend + (borrow << 32) - subtrahend);
    }
    result.count_ = largeCount;
    result.trimLeadingZeros();
}

void BigInteger::quickDivMod(const BigInteger& divisor, BigInteger& remainder, BigInteger& quotient) const {
    int order = compare(divisor);
    if (order == 0) {
        quotient.setWord(1);
        remainder.setWord(0);
        return;
    }
    if (order < 0) {
        quotient.setWord(0);
        if (&remainder != this) {
            remainder.copyWords(*this, 0, count_);
        }
        return;
    }
    // Estimate from the top words. When the dividend has one word more than
    // the divisor, its top two words line up with the divisor's top word.
    uint32_t divisorTop = divisor.words_[divisor.count_ - 1];
    uint64_t estimate;
    if (count_ > divisor.count_) {
        uint64_t topTwo = (static_cast<uint64_t>(words_[count_ - 1]) << 32) | words_[count_ - 2];
        estimate = topTwo / divisorTop;
    } else {
        estimate = words_[count_ - 1] / divisorTop;
    }
    if (estimate > 9) {
        estimate = 9;
    }
    BigInteger product;
    product.copyWords(divisor, 0, divisor.count_);
    product.multAndIncrementBy(static_cast<int32_t>(estimate), 0);
    while (product.compare(*this) > 0) {
        product.addOrSubtract(divisor, false, product);
        estimate--;
    }
    addOrSubtract(product, false, remainder);
    if (remainder.compare(divisor) >= 0) {
        remainder.addOrSubtract(divisor, false, remainder);
        estimate++;
    }
    quotient.setWord(static_cast<uint32_t>(estimate));
}

void BigInteger::divideBy(const BigInteger& divisor, BigInteger& quotient) {
    quickDivMod(divisor, *this, quotient);
}

void multiplyByPowerOfTen(BigInteger& value, uint32_t exponent) {
    static constexpr int32_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    for (; exponent >= 9; exponent -= 9) {
        value.multAndIncrementBy(1000000000, 0);
    }
    if (exponent > 0) {
        value.multAndIncrementBy(kPowers[exponent], 0);
    }
}

}  // namespace Nerith
