// The legacy model's number and radix texts, which the whole player uses
// for numbers it writes as text (15 significant digits, the legacy form).
#pragma once

#include <cstdint>

// Cells a number's text needs at most (with its terminating zero).
constexpr int kNumberTextCapacity = 256;

// A new text (systemMalloc) of the value in radix 2..36: lower-case digits,
// a "-" for negative values; null for any other radix.
char* intToStringRadix(int32_t value, int radix);
// The same characters, zero-terminated, into a caller buffer of at least 34
// units; 0 for a bad radix (nothing written), else 1.
int intToUtf16Radix(int32_t value, char16_t* buffer, int radix);

// A new text (systemMalloc): "NaN", "Infinity", "-Infinity", integers of 32
// bits in decimal, other values with at most 15 significant digits, in
// exponent form from 1e15 up and below 1e-5 ("1e+21", "1.5e-7").
char* numberToCString(double value);
// The same characters, zero-terminated, into a caller buffer of at least
// kNumberTextCapacity units.
void numberToUtf16(double value, char16_t* buffer);

// x times ten to the n: one binary power of ten (10, 100, 10^4, 10^8, ...)
// for each set bit of |n|, multiplied or divided in turn. Not correctly
// rounded: this is the legacy model's defined result.
double scaleByPowerOfTen(double x, int n);
