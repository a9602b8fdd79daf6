// The device bounds of a shape whose strokes may scale with its matrix or
// keep their width: the edge bounds mapped, grown by what the strokes can
// reach under the matrix.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"

// Bit 0: strokes that scale with the matrix; bit 1: strokes that keep their
// width (DefineShape4's flag bits, the drawing's stroke kinds).
enum LineScale : uint8_t {
    kLineScaleScaling = 1,
    kLineScaleFixed = 2,
    kLineScaleBoth = 3,
};

// `edge` and `outer` are the local bounds without and with strokes (twips);
// `aa` the anti-aliasing factor of the target (sub-pixels per pixel, 0
// without a target). The half stroke width is the widest gap between the
// two; the growth (142 % of it under a rotation or skew) is computed in
// 64 bits and saturated, so no width wraps.
void strokeBounds(const SRECT& edge, const SRECT& outer, const MATRIX& matrix, uint8_t lineScale, int32_t aa,
                  SRECT& out);
