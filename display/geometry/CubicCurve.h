// Cubic Bézier curves of drawing-API paths, in floats: evaluation, halving
// and exact bounds. The rasterizer draws quadratics only; cubics are
// measured here and drawn through quadratic pieces.
#pragma once

#include "display/geometry/FloatGeometry.h"

// P0 (anchor), P1, P2 (controls), P3 (anchor).
struct CubicCurve {
    FloatPoint p[4];
};

// The point at t (0..1), in the Bernstein form.
FloatPoint cubicPoint(const CubicCurve& cubic, float t);
// De Casteljau at t = 1/2.
void splitCubic(const CubicCurve& cubic, CubicCurve& left, CubicCurve& right);
// The anchors and the curve's extreme points inside (0, 1): never the
// controls themselves.
FloatRect cubicBounds(const CubicCurve& cubic);
