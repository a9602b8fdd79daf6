// The Nellymoser transform: a DCT-IV of 128 values scaled by 1/8,
// T(u)[k] = 1/8 sum over n of u[n] cos(pi / 128 (n + 1/2)(k + 1/2)), through
// a 64-point complex FFT; and the windowed overlap of sub-blocks around it.
#pragma once

namespace nellymoser {

// out = T(in); both 128 values, distinct arrays.
void transform(const float* in, float* out);

// Decoding: 128 coefficients of a sub-block to 128 samples, with the 64
// values of overlap state.
void synthesizeSubBlock(const float* coefficients, float* state, float* samples);

// Encoding: 128 samples of a sub-block to 128 coefficients; the coefficients
// decode to the samples one sub-block later.
void analyzeSubBlock(const float* samples, float* state, float* coefficients);

}  // namespace nellymoser
