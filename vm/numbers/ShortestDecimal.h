// The shortest decimal that reads back as a given double, and of two such
// decimals equally short the nearer (the even one when both are as near):
// the digits that ECMAScript's ToString and the standard library's shortest
// forms print. Computed with one 128-bit product per bound (R. Giulietti's
// Schubfach method), where the number printer would otherwise print through
// the standard library and read the digits back from its text.
#pragma once

#include <cstdint>

namespace Nerith {

struct ShortestDecimal {
    // value = significand x 10^exponent; the significand has no trailing
    // zeros and at most 17 digits.
    uint64_t significand;
    int32_t exponent;
};

// For a positive finite double.
ShortestDecimal shortestDecimal(double positive);

}  // namespace Nerith
