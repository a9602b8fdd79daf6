// The process-wide tables of span routines through which the rasterizer
// reaches pixels: per canvas format, a row writer, a row reader and a solid
// filler; the reciprocal tables of edge stepping; and the constant tables of
// 16-bit conversion and dithering. Built once, then only read, by every
// paint thread at once.
#pragma once

#include <array>
#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;
struct RowTarget;

// Converts pixels [x0, x1) of the current row; forceOpaque sets alpha 255
// (32-bit formats only).
using RowWriter = void (*)(const RowTarget& row, int32_t x0, int32_t x1, const SpanPixel* pixels,
                           bool forceOpaque);
using RowReader = void (*)(const RowTarget& row, int32_t x0, int32_t x1, SpanPixel* out);
// Writes a prepared solid colour straight into [x0, x1) of its rasterizer's
// current row.
using SolidRowFiller = void (*)(RColor* colour, int32_t x0, int32_t x1, bool forceOpaque);

constexpr int kCanvasFormatCount = 3;
constexpr int kReciprocalTableSize = 513;  // n from 0 to 512

extern RowWriter gRowWriters[kCanvasFormatCount];
extern RowReader gRowReaders[kCanvasFormatCount];
extern SolidRowFiller gSolidRowFillers[kCanvasFormatCount];
// Entry n is 16777216 / n; the float entry 1.0 / n; entry 0 is 0.
extern uint32_t gRecipTable[kReciprocalTableSize];
extern float gRecipFloatTable[kReciprocalTableSize];
// The processor count capped at 15: the per-thread slots of fills.
extern int32_t gMaxRenderThreads;

// 5-bit channel to 8 bits.
extern const std::array<uint8_t, 32> gExpand5Table;
// 4×4 ordered dither of solid colours in 16-bit canvases, [y & 3][x & 3].
extern const uint8_t gSolidDitherMatrix[4][4];
// Per row (y & 3) four words of four byte offsets (first, first, second,
// second) for the dithered 16-bit row writer.
extern const uint32_t gRowDitherTable[4][4];

// Fills the tables and switches the vector paths on (gUseVectorPaths); only
// the first call does anything, and it is safe from any thread.
void initSpanTables();

// Source over, premultiplied: dst = src + dst · (256 − srcAlpha) >> 8 per lane.
void compositeSpanOver(const SpanPixel* src, SpanPixel* dst, int32_t count);
void compositeSolidOver(SpanPixel pixel, SpanPixel* dst, int32_t count);
// Add, saturating: dst = min(src + dst, 255) per lane; constant repeats src[0].
void compositeSpanAdd(const SpanPixel* src, SpanPixel* dst, int32_t count, bool constant);
// Every lane times multiplier >> 8, in 32-bit unsigned arithmetic.
void scaleSpanLanes(SpanPixel* pixels, int32_t count, int32_t multiplier);

// The span routines of the three canvas formats.
void writeRow555(const RowTarget& row, int32_t x0, int32_t x1, const SpanPixel* pixels, bool forceOpaque);
void writeRow8888(const RowTarget& row, int32_t x0, int32_t x1, const SpanPixel* pixels, bool forceOpaque);
void readRow555(const RowTarget& row, int32_t x0, int32_t x1, SpanPixel* out);
void readRow8888(const RowTarget& row, int32_t x0, int32_t x1, SpanPixel* out);
void fillSolid555(RColor* colour, int32_t x0, int32_t x1, bool forceOpaque);
void fillSolid8888(RColor* colour, int32_t x0, int32_t x1, bool forceOpaque);
