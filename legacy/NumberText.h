// The legacy model's number and radix texts, which the whole player uses
// for numbers it writes as text (15 significant digits, the legacy form).
#pragma once

#include <cstdint>

// A new text (systemMalloc) of the value in radix 2..36: lower-case digits,
// a "-" for negative values; null for any other radix.
char* intToStringRadix(int32_t value, int radix);

// A new text (systemMalloc): "NaN", "Infinity", "-Infinity", integers of 32
// bits in decimal, other values with at most 15 significant digits, in
// exponent form from 1e15 up and below 1e-5 ("1e+21", "1.5e-7").
char* numberToCString(double value);
