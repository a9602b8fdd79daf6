// The text of the numbers JSON writes most: doubles with a short decimal
// form, such as 2.5 or 0.125, written without the general printer's search
// for the shortest digits (formatDouble), whose text they equal.
#pragma once

#include <cstdint>

namespace Nerith {

// Room for the longest text formatShortDecimal writes (sign, fifteen digits,
// the point and the leading zeros of a small fraction).
constexpr uint32_t kShortDecimalCapacity = 32;

// Writes the text formatDouble gives in its normal mode when the value, read
// as decimal, has at most eight digits after the point and fewer than 10^15
// units at that scale (so at most fifteen significant digits), and is at
// least 10^-6 in magnitude; returns its length, or 0 (nothing written) for
// any other value, NaN and the infinities included.
uint32_t formatShortDecimal(double value, char* out);

}  // namespace Nerith
