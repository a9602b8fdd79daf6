// Nearest sampling along one row of a 32-bit bitmap in 256-bit registers,
// for x86-64 processors that have them (wideKernelsAvailable() tells; the
// build itself targets the baseline). The callers check that every sample
// lies inside the bitmap.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <cstdint>
#include <cstdlib>

#include "render/software/SpanPixel.h"

// The count pixels of a bitmap row read one to one, every one of them:
// packed and ORed with orMask, or as SpanPixels. `below` is the same column
// of the row drawn next (the nearest-row routines of NearestSpan32.h call
// these whole, so that a row costs one call).
void wideNearestRowPacked(const uint8_t* pixels, const uint8_t* below, int32_t count, uint32_t orMask,
                          uint32_t* out);
void wideNearestRowSpan(const uint8_t* pixels, const uint8_t* below, int32_t count, SpanPixel* out);
// The pixels at columns (u + i · du) >> 16 of a row (u and du 16.16,
// wrapping round as 32-bit values do) as SpanPixels, eight a step: the
// longest prefix of whole steps, returning how many pixels that was.
int32_t wideNearestAlongRow(const uint8_t* row, uint32_t u, uint32_t du, int32_t count, SpanPixel* out);

// Whether eight samples a step along a row whose last column is lastColumn
// lie within eight consecutive columns that fit in the row (a step of at
// most one pixel either way), so that the window loops below serve it.
inline bool nearestWindowFits(int32_t du, int32_t lastColumn) {
    return lastColumn >= 7 && 7 * std::abs(int64_t(du)) + 0xFFFF < (int64_t(8) << 16);
}
// The same pixels when the window fits, from one 256-bit load of those
// columns a step, each pixel picked out by a lane permute: packed and ORed
// with orMask, or as SpanPixels. Every column lies at most lastColumn.
int32_t wideNearestWindowAlongRow(const uint8_t* row, uint32_t u, int32_t du, int32_t count, int32_t lastColumn,
                                  uint32_t orMask, uint32_t* out);
int32_t wideNearestWindowAlongRow(const uint8_t* row, uint32_t u, int32_t du, int32_t count, int32_t lastColumn,
                                  SpanPixel* out);

#endif
