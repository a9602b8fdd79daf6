// The Nellymoser bit allocation: both sides derive each coefficient's bit
// count from the spectral envelope alone, within 198 bits per sub-block.
#pragma once

#include <cstdint>

// exponents: each coded coefficient's exponent (its band's). Writes the bit
// count (0..6) of each of the 124 coefficients and returns the padding bits
// that fill the sub-block to 198.
int32_t nellymoserAllocateBits(const int32_t* exponents, uint8_t* bits);
