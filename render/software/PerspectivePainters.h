// The painters of prepared perspective bitmap fills (RColor of type
// PerspectiveBitmap): each run is sampled through the fill's projective
// mapping from the row and column of its first pixel, then the fill's
// colour transform table applies.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;

// An opaque run straight into the current row.
void perspectiveRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque);
// The fill's pixels over the buffer (opaque fills).
void perspectiveWriteSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
// The fill's pixels composited over the buffer (transparent fills).
void perspectiveCompositeSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void perspectivePixel(RColor* fill, int32_t x);
