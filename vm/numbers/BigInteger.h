// Fixed-capacity unsigned integers for exact decimal conversion: the
// string-to-number parser builds long mantissas in them and the digit
// generator keeps its scaled value, divisor and error margins in them. They
// live on the stack or inside the digit generator and never allocate.
#pragma once

#include <cstdint>

namespace Nerith {

class BigInteger {
public:
    // 4160 bits: enough for every exact product that decimal conversion of a
    // double needs. Callers keep values within this; nothing checks it.
    static constexpr int32_t kMaxWords = 130;

    // Zero.
    BigInteger() : count_(1) { words_[0] = 0; }

    // d must be non-negative; its integer part (fraction bits are dropped).
    void setFromDouble(double d);
    // this = words [start, start + count) of other.
    void copyWords(const BigInteger& other, int32_t start, int32_t count);
    // The nearest double, ties to even; infinity when out of range.
    double toDouble() const;
    // -1, 0 or 1.
    int compare(const BigInteger& other) const;

    // this = this * factor + addend (non-negative factor and addend).
    void multAndIncrementBy(int32_t factor, int32_t addend);
    // result = this * other; result must not be this or other.
    void mult(const BigInteger& other, BigInteger& result) const;
    // result may be this.
    void lshift(uint32_t bits, BigInteger& result) const;
    void rshift(uint32_t bits, BigInteger& result) const;
    // add: the sum; otherwise the larger minus the smaller. result may be this
    // or other.
    void addOrSubtract(const BigInteger& other, bool add, BigInteger& result) const;
    // Division for a dividend below about ten times the divisor (one decimal
    // digit at a time): quotient (one word) and remainder, which may be this.
    void quickDivMod(const BigInteger& divisor, BigInteger& remainder, BigInteger& quotient) const;
    // this = this mod divisor, the quotient into the second argument.
    void divideBy(const BigInteger& divisor, BigInteger& quotient);

    int32_t wordCount() const { return count_; }
    uint32_t word(int32_t index) const { return words_[index]; }
    bool isZero() const { return count_ == 1 && words_[0] == 0; }
    // Number of significant bits (0 for zero).
    uint32_t bitLength() const;

private:
    void setWord(uint32_t value);
    void trimLeadingZeros();

    uint32_t words_[kMaxWords];  // least significant first
    int32_t count_;
};

// this = value * 10^exponent, in steps of 10^9.
void multiplyByPowerOfTen(BigInteger& value, uint32_t exponent);

}  // namespace Nerith
