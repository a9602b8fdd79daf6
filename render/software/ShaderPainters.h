// The painters of prepared shader fills (RColor of type Shader): the fill's
// program runs once per pixel, four lanes at a time, at the pixel centres
// mapped through the fill's inverse matrix; then the fill's colour
// transform table applies. A shader fill is never an opaque top: it has no
// run painter.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;

// The fill's pixels [x0, x1) of the current row into `out`. Without a job
// nothing is written, and the colour transform still applies to what `out`
// holds.
void shaderFillSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out);
// The fill's pixels composited (or blended) over the buffer.
void shaderSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer);
void shaderPixel(RColor* fill, int32_t x);
