// Bilinear samples along one row of a 32-bit bitmap when eight neighbouring
// samples and their right neighbours lie within eight consecutive columns
// (the x step at most 6/7 of a pixel either way): one 256-bit load of those
// columns from each of the two rows serves all eight pixels, each pixel and
// neighbour picked out by a lane permute. For x86-64 processors that have
// the 256-bit registers (wideKernelsAvailable() tells). Eight pixels a step,
// the bytes of BilinearSpan's loops; returns how many pixels it wrote, the
// caller's loops finishing the rest. The caller keeps every sampled column
// below lastColumn and every lower neighbour in the next row.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "render/software/SpanPixel.h"

// Whether the loops below serve a step along a bitmap whose last column is
// lastColumn: eight samples reach 7·|step| beyond the first one's fraction
// (below one pixel), and with its right neighbour the group must stay
// within eight columns, which must fit in the row.
inline bool bilinearWindowFits(int32_t stepX, int32_t lastColumn) {
    return lastColumn >= 7 && 7 * std::abs(int64_t(stepX)) + 0xFFFF < (int64_t(7) << 16);
}

// From the 16.16 position (x, y); a y with no fraction reads its row alone.
int32_t wideBilinearWindowAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX,
                                   uint32_t y, int32_t count, int32_t lastColumn, uint32_t* out);
int32_t wideBilinearWindowAlongRow(const uint8_t* row, int32_t rowBytes, uint32_t x, int32_t stepX,
                                   uint32_t y, int32_t count, int32_t lastColumn, SpanPixel* out);
