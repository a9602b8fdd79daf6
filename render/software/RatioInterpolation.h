// Interpolation between a start and an end state by a ratio in 16.16 fixed
// point (0 = start, 65536 = end), for morph shapes and the other
// ratio-driven drawing. Each value moves by round((end − start) × ratio /
// 65536), the half rounding up.
#pragma once

#include <cstdint>

struct MATRIX;
struct SRECT;
enum class MatrixForm : uint32_t;

// One value (a width, a gradient ratio, a focal point).
int32_t interpolateValue(int32_t start, int32_t end, int32_t ratio);

// Each field; an empty rectangle is not treated specially.
void interpolateRect(const SRECT& start, const SRECT& end, int32_t ratio, SRECT& out);

// Both inputs are first brought to `form` in place (float for content of SWF
// 8 and later); translations follow the integer rule in both forms.
void interpolateMatrix(MATRIX& start, MATRIX& end, int32_t ratio, MATRIX& out, MatrixForm form);

void interpolateQuad16(const uint16_t start[4], const uint16_t end[4], int32_t ratio, uint16_t out[4]);

// A 32-bit colour, byte by byte; ratios outside 0..65536 give the nearer end.
uint32_t interpolateColor(uint32_t start, uint32_t end, int32_t ratio);
