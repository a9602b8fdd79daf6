// Decimal digits of a positive double for the number printer, one at a time.
//
// Normal mode yields the shortest digit string that reads back to the same
// double; of two such strings equally near the value, the one ending in an
// even digit. Exact mode yields every digit of the double's exact value: the
// printer takes them where the standard library's rounding (ties to even)
// differs from its own (ties up).
//
// Values whose mantissa bits and binary exponent are small enough work in
// double arithmetic (fast mode), which is exact for them; the others keep the
// scaled value, divisor and error margins as big integers. Both give the same
// digits.
//
// The object is large (four big integers), so the printer allocates it per
// conversion instead of putting it on the stack.
#pragma once

#include <cstdint>

#include "vm/numbers/BigInteger.h"

namespace Nerith {

class DigitGenerator {
public:
    // value must be positive and finite.
    DigitGenerator(double value, bool exactDigits);

    // The value is 0.d1 d2 d3 ... x 10^k.
    int32_t decimalExponent() const { return k_; }
    // Set once every further digit is 0 (after the last digit was returned).
    bool finished() const { return finished_; }
    bool fastMode() const { return fast_; }

    // The next digit 0..9, or -1 once finished.
    int nextDigit();

private:
    bool setUpFast(double value, bool exactDigits);
    void setUpBig(double value, bool exactDigits);
    bool reachesHigh(const BigInteger& remainder);

    // Fast mode: every digit is worked out up front. A double with fewer than
    // 50 significant bits plus exponent has at most 15 integer digits and 49
    // fraction digits.
    static constexpr int kMaxFastDigits = 64;
    uint8_t digits_[kMaxFastDigits];
    int32_t digitCount_ = 0;
    int32_t nextIndex_ = 0;

    // Big mode: value / 10^k = r / s; the digits stop once the remainder is
    // within the margins (mMinus below, mPlus above).
    BigInteger r_;
    BigInteger s_;
    BigInteger mPlus_;
    BigInteger mMinus_;
    BigInteger scratch_;
    bool inclusive_ = false;

    int32_t k_ = 0;
    bool finished_ = false;
    bool fast_ = false;
};

}  // namespace Nerith
