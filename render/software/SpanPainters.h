// The painters of prepared fills (RColor): for each fill type, the run
// painter of an opaque top, the span writer or compositor, and the one-pixel
// evaluator of anti-aliased edges.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;
struct PackedPixels;

// Do-nothing painters of unprepared fills.
void noPaintRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque);
void noCompositeSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
// Leaves `colour` as it is, except that an eraser clears its destination
// pixel.
void defaultPixel(RColor* fill, int32_t x);

// The composite step of every composite painter: over the buffer for a
// plain transparent fill; for a fill the layer compositor is painting with
// its group's blend mode, the source first goes through the group
// transforms the stack's cursor selects, then is blended in with that mode.
// `constant`: source[0] stands for every pixel (it may be transformed in
// place).
void compositeOrBlend(RColor* fill, SpanPixel* source, SpanPixel* buffer, int32_t count,
                      bool constant = false);

// The rows a packed hand-over stands for. Asked: the rows from the current
// one down whose span the caller paints alike. Answered: those the source
// holds for the whole span, each row's pixels `stride` words after the
// row above's (0: the same pixels, or one colour).
struct PackedRows {
    int32_t count = 1;
    int64_t stride = 0;
};

// The source the composite step would blend for pixels from x0 on, as
// packed premultiplied words (PackedBlend.h): of a solid or a bitmap fill,
// through the same transforms, as one colour or pixels straight from the
// bitmap (for all of [x0, x1), and then for rows.count rows), or as pixels
// copied into `scratch` (at most kMaxSpan of them, one row). Answers the
// pixels handed over; 0 where the fill cannot hand them over packed, and
// its compositeSpan is the way. `keepsEnds`: the fill's over is the
// unscaled bitmap's, under which a clear source pixel leaves the
// destination and an opaque one replaces it.
int32_t packedSpan(RColor* fill, int32_t x0, int32_t x1, uint32_t* scratch, PackedPixels& out,
                   bool& keepsEnds, PackedRows& rows);
// Whether the composite step puts the source through transforms of the
// fill's layer stack.
bool hasLayerTransforms(RColor* fill);

void solidSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);

// Fill types 3 and 4: the glyph runs crossing the span composited over the
// buffer; the pixel variant over a transparent pixel.
void glyphSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void glyphPixel(RColor* fill, int32_t x);

void eraserRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque);
void clearSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void clearPixel(RColor* fill, int32_t x);

void gradientRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque);
void gradientWriteSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void gradientCompositeSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void gradientPixelFixed(RColor* fill, int32_t x);
void gradientPixelFloat(RColor* fill, int32_t x);
