// The painters of prepared fills (RColor): for each fill type, the run
// painter of an opaque top, the span writer or compositor, and the one-pixel
// evaluator of anti-aliased edges.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;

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

void solidSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);

void eraserRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque);
void clearSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void clearPixel(RColor* fill, int32_t x);

void gradientRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque);
void gradientWriteSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void gradientCompositeSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void gradientPixelFixed(RColor* fill, int32_t x);
void gradientPixelFloat(RColor* fill, int32_t x);
