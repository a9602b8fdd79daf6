// The leading 128 bits of the powers of ten 10^-342 .. 10^326, for the
// number printer's shortest digits: every power that a double's decimal
// form can reach.
// Each is floor(10^k / 2^(floor(log2 10^k) - 127)), so the high word's top
// bit is set; the powers from 10^0 to 10^55 are exact.
#pragma once

#include <cstdint>

namespace Nerith {

struct PowerOfTenSignificand {
    uint64_t high;
    uint64_t low;
};

constexpr int32_t kSmallestPowerOfTen = -342;
constexpr int32_t kLargestPowerOfTen = 326;

// The significand of 10^k, kSmallestPowerOfTen <= k <= kLargestPowerOfTen
// (the table is made on the first call).
const PowerOfTenSignificand& powerOfTenSignificand(int32_t k);

// floor(log2(10^e)) for |e| <= 1650.
constexpr int32_t floorLog2OfPowerOfTen(int32_t e) {
    return (e * 1741647) >> 19;
}

// floor(log10(2^e)) for |e| <= 1650.
constexpr int32_t floorLog10OfPowerOfTwo(int32_t e) {
    return (e * 1262611) >> 22;
}

// floor(log10(3/4 x 2^e)) for |e| <= 1650.
constexpr int32_t floorLog10OfThreeQuartersPowerOfTwo(int32_t e) {
    return (e * 1262611 - 524031) >> 22;
}

}  // namespace Nerith
