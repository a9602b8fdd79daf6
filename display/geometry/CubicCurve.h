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

// The quadratic pieces of a cubic: for each its control and end point, in
// path coordinates. The first piece accepted fixes the depth of the others,
// so that a cubic is cut evenly; the error is measured through `matrix`
// (path to device), once.
struct CubicPieces {
    static constexpr int kMaxDepth = 5;  // at most 32 pieces
    int count = 0;
    FloatPoint points[2 << kMaxDepth];
    int level = -1;
    FloatMatrix matrix{1, 0, 0, 1, 0, 0};
};
// Appends the pieces of `cubic`, split until the first control of the
// quadratic raised to a cubic lies within 2 × tolerance (device units) of
// the cubic's.
void approximateCubic(const CubicCurve& cubic, int depth, float tolerance, CubicPieces& pieces);
