// Clamps from 64 to 32 bits, the power-of-two rounding of sizes and
// division rounded toward minus infinity.
#pragma once

#include <cstdint>

// The smallest power of two at or above n, at least 2. No power of two of
// 32 bits reaches an n above 2^31: those give 0.
uint32_t nextPowerOfTwo(uint32_t n);

// Stores the value clamped to 0 .. 2^31 - 1; returns 1 when it was clamped.
int clampToInt32(int64_t value, int32_t* out);
// Stores the value clamped to 0 .. 2^32 - 1; returns 1 when it was clamped.
int clampToUint32(int64_t value, uint32_t* out);

// value / divisor rounded toward minus infinity (C++ division rounds toward
// zero); divisor > 0.
constexpr int64_t floorDivide(int64_t value, int64_t divisor) {
    const int64_t q = value / divisor;
    return q * divisor > value ? q - 1 : q;
}
