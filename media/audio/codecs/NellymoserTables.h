// Tables of the Nellymoser codec.
#pragma once

#include <cstdint>

namespace nellymoser {

constexpr int32_t kBands = 23;
constexpr int32_t kCodedCoefficients = 124;
constexpr int32_t kSubBlockBits = 198;

// Start of each band, then 124.
extern const uint8_t kBandStarts[kBands + 1];
// Band 0's exponent, by its 6-bit index; exponents are in 1/1024 of a binary
// logarithm of energy.
extern const int16_t kInitialExponents[64];
// Band k's exponent minus band k - 1's, by its 5-bit index.
extern const int16_t kExponentDeltas[32];
// Quantization levels of each bit count 1..6 (row b has 2^b ascending levels).
const float* levels(int32_t bits);
// w[n] = sin(pi (2n + 1) / 512), n = 0..127.
const float* window();

}  // namespace nellymoser
