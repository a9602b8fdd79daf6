// ECMAScript Math.pow.
#pragma once

namespace Nerith {

// Math.pow with the ECMAScript special cases. Integral exponents that fit a
// 32-bit integer are computed by square-and-multiply, so small powers of small
// bases (2^10, 10^5) are exact; the C library pow covers the rest.
double mathPow(double base, double exponent);

}  // namespace Nerith
