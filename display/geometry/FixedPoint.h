// Fixed-point arithmetic and the float-to-integer conversions of the
// geometry code. Values are 16.16 unless a caller says otherwise. Every
// conversion from floating point saturates at the 32-bit bounds and gives 0
// for NaN, as 32-bit ARM hardware does, so that no out-of-range cast is ever
// left to the compiler.
#pragma once

#include <cstdint>

// The exact product p·q shifted right by 16, rounded to nearest with halves
// towards plus infinity (bit 15 of the product is added); the low 32 bits are
// the result, with no saturation.
inline int32_t fixedMul(int32_t p, int32_t q) {
    int64_t product = int64_t(p) * q;
    return int32_t(uint32_t(uint64_t(product >> 16) + uint64_t((product >> 15) & 1)));
}

// (p·2^17) / q truncated, then halved rounding halves away from zero and
// saturated to 32 bits: p / q in 16.16. A zero dividend gives 0; a zero
// divisor gives the bound of p's sign rather than a trap.
int32_t fixedDiv(int32_t p, int32_t q);

// p + q modulo 2^32, as the 32-bit target adds: overflow wraps, never traps.
inline int32_t wrappingAdd(int32_t p, int32_t q) {
    return int32_t(uint32_t(p) + uint32_t(q));
}

// Saturates a 64-bit value to the signed 32-bit range.
inline int32_t saturateToInt32(int64_t value) {
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return int32_t(value);
}

// Round to nearest, halves to even; saturating, NaN gives 0.
int32_t roundToInt32(float value);
int32_t roundToInt32(double value);

// Truncation towards zero; saturating, NaN gives 0: the VM's conversion.
int32_t truncateToInt32(double value);

// Truncation towards zero into an unsigned value: negative values and NaN
// give 0, values beyond the range give the largest value.
uint32_t truncateToUint32(float value);

// fmod(value, 360) × π / 180 in double precision.
double degreesToRadians(double value);
