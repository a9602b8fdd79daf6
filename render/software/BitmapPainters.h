// The painters of prepared bitmap fills (RColor of type Bitmap): each maps
// the first pixel of its run into the bitmap through the fill's inverse
// matrix and lets the bitmap span routines cut and sample the run.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;
struct PackedPixels;
struct PackedRows;

// An opaque run straight into the current row: copied from the bitmap when
// the fill has a copier, else sampled, colour-transformed and written.
void bitmapRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque);
// bitmapRun on `rows` rows from the current one down, rowStep canvas words
// apart, in one call where the fill copies a 32-bit bitmap one to one in
// both axes; answers the rows painted (0: paint them row by row).
int32_t bitmapRows(RColor* fill, int32_t x0, int32_t x1, int32_t rows, int64_t rowStep);
// The fill's pixels over the buffer (opaque fills).
void bitmapWriteSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
// The fill's pixels composited over the buffer (transparent fills).
void bitmapCompositeSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
// A transparent 32-bit bitmap drawn one to one: its pixels composited over
// the buffer without sampling when the run lies inside the bitmap.
void unscaledBitmapSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void bitmapPixel(RColor* fill, int32_t x);
// The composite step's source as packed words (packedSpan, SpanPainters.h):
// for a fill whose run copier writes 32-bit pixels and that has no layer
// transforms to apply; rows after the first only where the bitmap is drawn
// one to one in both axes.
int32_t bitmapPackedSpan(RColor* fill, int32_t x0, int32_t x1, uint32_t* scratch, PackedPixels& out,
                         bool& keepsEnds, PackedRows& rows);
