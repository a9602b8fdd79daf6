#include "vm/numbers/DecimalToDouble.h"

#include <bit>
#include <cmath>

#include "vm/numbers/BigInteger.h"
#include "vm/numbers/PowersOfTen.h"

namespace Nerith {

namespace {

// The powers of ten that are exact doubles.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int64_t kLargestExactPowerOfTen = 22;
// Fewer digits than this form an exact double (below 10^15 < 2^53).
constexpr uint32_t kExactSignificandDigits = 15;

// Decimal exponents (of the value's first digit, plus one) beyond which every
// value overflows or rounds to 0.
constexpr int64_t kOverflowDecimalExponent = 310;
constexpr int64_t kUnderflowDecimalExponent = -323;

// Binary exponents beyond which ldexp saturates anyway; keeps its int argument
// in range for absurdly long inputs.
constexpr int64_t kBinaryExponentClamp = 4000;

// Up to 19 digits fit 64 bits, and 5^27 is the largest power of five below
// 2^63: in that range one 128-bit product or quotient is exact enough to round
// correctly, which covers the usual 16- and 17-digit texts.
constexpr uint32_t kWordSignificandDigits = 19;
constexpr int64_t kLargestWordPowerOfFive = 27;

uint64_t powerOfFive(int64_t exponent) {
    uint64_t power = 1;
    for (int64_t i = 0; i < exponent; i++) {
        power *= 5;
    }
    return power;
}

// significand x 10^exponent for |exponent| <= 27, as significand x 5^exponent
// x 2^exponent: the 128-bit product is exact, a 128-bit quotient keeps 64
// significant bits and the remainder says whether anything is left below them.
double scaleWordSignificand(uint64_t significand, int64_t exponent) {
    if (exponent >= 0) {
        unsigned __int128 product = static_cast<unsigned __int128>(significand) * powerOfFive(exponent);
        uint64_t high = static_cast<uint64_t>(product >> 64);
        if (high == 0) {
            return roundToNearestDouble(static_cast<uint64_t>(product), false, exponent);
        }
        int shift = 64 - std::countl_zero(high);
        uint64_t top = static_cast<uint64_t>(product >> shift);
        bool sticky = (product & ((static_cast<unsigned __int128>(1) << shift) - 1)) != 0;
        return roundToNearestDouble(top, sticky, exponent + shift);
    }
    int shift = std::countl_zero(significand) + 64;
    unsigned __int128 dividend = static_cast<unsigned __int128>(significand) << (shift - 64) << 64;
    uint64_t divisor = powerOfFive(-exponent);
    unsigned __int128 quotient = dividend / divisor;
    bool sticky = dividend % divisor != 0;
    // The quotient has at least 65 bits (the divisor is below 2^63); keep 64.
    int extra = 64 - std::countl_zero(static_cast<uint64_t>(quotient >> 64));
    sticky |= (quotient & ((static_cast<unsigned __int128>(1) << extra) - 1)) != 0;
    return roundToNearestDouble(static_cast<uint64_t>(quotient >> extra), sticky, exponent - shift + extra);
}

// The quotient of the long division carries this many bits beyond its leading
// one, enough for 53 mantissa bits, the rounding bit and a guard bit.
constexpr uint32_t kQuotientBits = 56;

void significandFromDigits(const uint8_t* digits, uint32_t count, BigInteger& value) {
    uint32_t i = 0;
    while (i < count) {
        int32_t chunk = 0;
        int32_t scale = 1;
        for (uint32_t j = 0; j < 9 && i < count; j++, i++) {
            chunk = chunk * 10 + digits[i];
            scale *= 10;
        }
        value.multAndIncrementBy(scale, chunk);
    }
}

// significand / 10^divisorExponent by long division into a 56- or 57-bit
// quotient, then rounded with the remainder as the sticky part.
double divideByPowerOfTen(const BigInteger& significand, uint32_t divisorExponent) {
    BigInteger divisor;
    divisor.setFromDouble(1.0);
    multiplyByPowerOfTen(divisor, divisorExponent);

    // Scale so that the quotient lands in (2^55, 2^57): value = quotient x 2^-scale.
    int64_t scale = static_cast<int64_t>(divisor.bitLength()) - significand.bitLength() + kQuotientBits;
    BigInteger remainder;
    BigInteger shiftedDivisor;
    if (scale >= 0) {
        significand.lshift(static_cast<uint32_t>(scale), remainder);
        divisor.lshift(kQuotientBits, shiftedDivisor);
    } else {
        remainder.copyWords(significand, 0, significand.wordCount());
        divisor.lshift(static_cast<uint32_t>(kQuotientBits - scale), shiftedDivisor);
    }
    uint64_t quotient = 0;
    for (int32_t bit = kQuotientBits; bit >= 0; bit--) {
        if (remainder.compare(shiftedDivisor) >= 0) {
            remainder.addOrSubtract(shiftedDivisor, false, remainder);
            quotient |= uint64_t{1} << bit;
        }
        shiftedDivisor.rshift(1, shiftedDivisor);
    }
    return roundToNearestDouble(quotient, !remainder.isZero(), -scale);
}

}  // namespace

bool wordSignificandToDouble(uint64_t significand, int64_t exponent, double& value) {
    if (significand == 0) {
        value = 0.0;
        return true;
    }
    constexpr uint64_t kTwoTo53 = uint64_t{1} << 53;
    if (significand <= kTwoTo53 && exponent >= -kLargestExactPowerOfTen && exponent <= kLargestExactPowerOfTen) {
        // One rounding of exact operands.
        const double exact = static_cast<double>(significand);
        value = exponent >= 0 ? exact * kExactPowersOfTen[exponent] : exact / kExactPowersOfTen[-exponent];
        return true;
    }
    if (exponent < kSmallestPowerOfTen || exponent > 308) {
        return false;
    }
    // significand x 10^q = (w x P) x 2^(floor(log2 10^q) - 127 - leadingZeros),
    // P the power's 128 leading bits (truncated) and w the significand
    // shifted up to bit 63.
    const int32_t q = static_cast<int32_t>(exponent);
    const PowerOfTenSignificand& power = powerOfTenSignificand(q);
    const int leadingZeros = std::countl_zero(significand);
    const uint64_t w = significand << leadingZeros;
    // The 53 bits kept are the product's leading bits (its leading one is
    // bit 126 or 127 of the 128); `below` holds the high word's bits under
    // them.
    unsigned __int128 product = static_cast<unsigned __int128>(w) * power.high;
    uint64_t high = static_cast<uint64_t>(product >> 64);
    int shift = 10 + static_cast<int>(high >> 63);
    uint64_t below = high & ((uint64_t{1} << shift) - 1);
    uint64_t half = uint64_t{1} << (shift - 1);
    // Without the power's low word the product is short by less than one in
    // the high word: that matters only just under the halfway point or the
    // next multiple, or on the halfway point.
    const bool nearDecision = ((below + 1) & (half - 1)) == 0 || below == half;
    if (nearDecision) {
        product += static_cast<uint64_t>((static_cast<unsigned __int128>(w) * power.low) >> 64);
        high = static_cast<uint64_t>(product >> 64);
        shift = 10 + static_cast<int>(high >> 63);
        below = high & ((uint64_t{1} << shift) - 1);
        half = uint64_t{1} << (shift - 1);
    }
    const uint64_t low = static_cast<uint64_t>(product);
    // With both words what is still missing is below 2 in the low word:
    // decide only where that cannot cross the halfway point or the next
    // multiple, nor land on the halfway point.
    if (nearDecision && low >= ~uint64_t{0} - 1 && ((below + 1) & (half - 1)) == 0) {
        return false;
    }
    if (below == half && low == 0) {
        return false;
    }
    // Past the halfway point, or on it with a non-zero low word (the exact
    // tie went back above): round up.
    uint64_t mantissa = (high >> shift) + (below >= half ? 1 : 0);
    // w x 10^q = product x 2^64 x 2^(floor(log2 10^q) - 127 - leadingZeros).
    int64_t binaryExponent = shift + 1 + floorLog2OfPowerOfTen(q) - leadingZeros;
    if (mantissa == kTwoTo53) {
        mantissa >>= 1;
        binaryExponent++;
    }
    // mantissa x 2^binaryExponent with mantissa in [2^52, 2^53).
    const int64_t biased = binaryExponent + 1075;
    if (biased < 1 || biased > 2046) {
        return false;
    }
    value = std::bit_cast<double>((static_cast<uint64_t>(biased) << 52) | (mantissa - (kTwoTo53 >> 1)));
    return true;
}

double roundToNearestDouble(uint64_t significand, bool sticky, int64_t exponent) {
    if (significand == 0) {
        return 0.0;
    }
    int64_t bits = std::bit_width(significand);
    // Bits below the result's last place: beyond the 53 of the mantissa, and
    // beyond 2^-1074 for subnormal results.
    int64_t drop = bits - 53;
    if (drop < -1074 - exponent) {
        drop = -1074 - exponent;
    }
    if (drop > bits) {
        return 0.0;  // below half the smallest subnormal
    }
    uint64_t kept = significand;
    if (drop > 0) {
        kept = drop >= 64 ? 0 : significand >> drop;
        bool roundBit = ((significand >> (drop - 1)) & 1) != 0;
        bool lowerBits = drop >= 2 && (significand & ((uint64_t{1} << (drop - 1)) - 1)) != 0;
        if (roundBit && (lowerBits || sticky || (kept & 1) != 0)) {
            kept++;
        }
    } else {
        drop = 0;
    }
    int64_t scale = exponent + drop;
    if (scale > kBinaryExponentClamp) {
        scale = kBinaryExponentClamp;
    }
    return std::ldexp(static_cast<double>(kept), static_cast<int>(scale));
}

double decimalToDouble(const uint8_t* digits, uint32_t count, int64_t exponent) {
    int64_t decimalExponent = static_cast<int64_t>(count) + exponent;
    if (decimalExponent > kOverflowDecimalExponent) {
        return INFINITY;
    }
    if (decimalExponent < kUnderflowDecimalExponent) {
        return 0.0;
    }
    if (count <= kExactSignificandDigits && exponent >= -kLargestExactPowerOfTen &&
        exponent <= kLargestExactPowerOfTen) {
        // One rounding of exact operands: correctly rounded.
        double significand = 0;
        for (uint32_t i = 0; i < count; i++) {
            significand = significand * 10 + digits[i];
        }
        return exponent >= 0 ? significand * kExactPowersOfTen[exponent]
                             : significand / kExactPowersOfTen[-exponent];
    }
    if (count <= kWordSignificandDigits && exponent >= -kLargestWordPowerOfFive &&
        exponent <= kLargestWordPowerOfFive) {
        uint64_t significand = 0;
        for (uint32_t i = 0; i < count; i++) {
            significand = significand * 10 + digits[i];
        }
        return scaleWordSignificand(significand, exponent);
    }
    BigInteger significand;
    significandFromDigits(digits, count, significand);
    if (exponent >= 0) {
        multiplyByPowerOfTen(significand, static_cast<uint32_t>(exponent));
        return significand.toDouble();
    }
    return divideByPowerOfTen(significand, static_cast<uint32_t>(-exponent));
}

}  // namespace Nerith
