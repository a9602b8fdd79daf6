// Correctly rounded conversion of exact scaled integers to doubles, for the
// text-to-number parsers.
#pragma once

#include <cstdint>

namespace Nerith {

// A decimal significand of up to this many digits decides the rounding of
// every double: halfway points between doubles have at most 767 significant
// digits, so longer inputs are cut to 768 digits plus one non-zero digit that
// stands for whatever non-zero digits were cut.
constexpr uint32_t kMaxSignificantDigits = 769;

// digits (values 0..9, the first non-zero, count 1..kMaxSignificantDigits)
// x 10^exponent, rounded to the nearest double (ties to even); infinity or 0
// when out of range.
double decimalToDouble(const uint8_t* digits, uint32_t count, int64_t exponent);

// significand x 10^exponent for a significand of up to 19 digits, when one
// or two 64 x 64-bit products with the leading 128 bits of the power of ten
// decide the rounding: true with the correctly rounded normal double, false
// (value untouched) for results near a halfway point or a carry the
// truncated power leaves open, subnormal or infinite results and exponents
// outside -342 .. 308. The parsers try it before decimalToDouble, which it
// matches wherever it answers.
bool wordSignificandToDouble(uint64_t significand, int64_t exponent, double& value);

// (significand + a fraction) x 2^exponent rounded to the nearest double (ties
// to even), where the fraction is in [0, 1) and is non-zero exactly when
// `sticky` is set. With `sticky`, the significand must have more than 53 bits
// or the result must be subnormal at that scale, so that the fraction lies
// below the rounding position.
double roundToNearestDouble(uint64_t significand, bool sticky, int64_t exponent);

}  // namespace Nerith
