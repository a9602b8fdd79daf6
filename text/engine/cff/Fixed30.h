// Arithmetic of the CFF glyph path: 2.30 fixed point, 64-bit intermediates,
// and the multiples of three of the three-times horizontal grid. Every
// operation saturates instead of overflowing.
#pragma once

#include <cstdint>

int32_t fixMul30(int32_t a, int32_t b);
// Division by 0 saturates by the dividend's sign.
int32_t fixDiv30(int32_t a, int32_t b);
// INT32_MIN for a negative input.
int32_t fixSqrt30(int32_t a);
int32_t mulDiv64(int64_t dividend, int32_t divisor);
// INT32_MIN for a negative input, INT32_MAX past the range.
int32_t sqrt64(int64_t v);
int32_t floorTo3(int32_t v);
int32_t ceilTo3(int32_t v);
// Each element of the 2.30 FontMatrix (a b c d, then e f) times the 16.16
// transform (a b c d): out = fontMatrix x transform, 16.16.
void combineMatrices(const int32_t fontMatrix[4], const int32_t transform[4], int32_t out[4]);
