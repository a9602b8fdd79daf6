// Bilinear samples along a whole row of a 32-bit bitmap (the 8-bit fraction
// of y is 0, so only each pixel and its right neighbour weigh) in 256-bit
// registers, for x86-64 processors that have them (wideKernelsAvailable()
// tells). Eight pixels a step, the bytes of BilinearSpan's loops; returns
// how many pixels it wrote, the caller's loops finishing the rest. The caller
// keeps every right neighbour the next pixel in memory.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

int32_t wideBilinearAlongWholeRow(const uint8_t* row, uint32_t x, int32_t stepX, int32_t count, uint32_t* out);
int32_t wideBilinearAlongWholeRow(const uint8_t* row, uint32_t x, int32_t stepX, int32_t count, SpanPixel* out);
