#include "display/geometry/CubicCurve.h"

#include <cmath>

namespace {

FloatPoint mid(FloatPoint a, FloatPoint b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

// Where one coordinate's derivative vanishes strictly inside (0, 1): each
// such point grows the box.
void addExtremes(const CubicCurve& c, float p0, float p1, float p2, float p3, FloatRect& box) {
    float a = -3 * p0 + 9 * p1 - 9 * p2 + 3 * p3;
    float b = 6 * p0 - 12 * p1 + 6 * p2;
    float k = 3 * p1 - 3 * p0;
    float roots[2];
    int count = 0;
    if (a != 0) {
        float disc = b * b - 4 * a * k;
        if (disc >= 0) {
            float s = std::sqrt(disc);
            roots[count++] = (-b + s) / (2 * a);
            roots[count++] = (-b - s) / (2 * a);
        }
    } else if (b != 0) {
        roots[count++] = -k / b;
    }
    for (int i = 0; i < count; i++) {
        if (roots[i] > 0 && roots[i] < 1) {
            floatRectUnionPoint(box, cubicPoint(c, roots[i]));
        }
    }
}

}  // namespace

FloatPoint cubicPoint(const CubicCurve& c, float t) {
    float u = 1 - t;
    float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {b0 * c.p[0].x + b1 * c.p[1].x + b2 * c.p[2].x + b3 * c.p[3].x,
            b0 * c.p[0].y + b1 * c.p[1].y + b2 * c.p[2].y + b3 * c.p[3].y};
}

void splitCubic(const CubicCurve& c, CubicCurve& left, CubicCurve& right) {
    FloatPoint a = mid(c.p[0], c.p[1]), b = mid(c.p[1], c.p[2]), d = mid(c.p[2], c.p[3]);
    FloatPoint ab = mid(a, b), bd = mid(b, d);
    FloatPoint m = mid(ab, bd);
    left = {{c.p[0], a, ab, m}};
    right = {{m, bd, d, c.p[3]}};
}

FloatRect cubicBounds(const CubicCurve& c) {
    FloatRect box = FloatRect::empty();
    floatRectUnionPoint(box, c.p[0]);
    floatRectUnionPoint(box, c.p[3]);
    addExtremes(c, c.p[0].x, c.p[1].x, c.p[2].x, c.p[3].x, box);
    addExtremes(c, c.p[0].y, c.p[1].y, c.p[2].y, c.p[3].y, box);
    return box;
}

void approximateCubic(const CubicCurve& c, int depth, float tolerance, CubicPieces& pieces) {
    FloatPoint middle = cubicPoint(c, 0.5f);
    FloatPoint control{2 * middle.x - (c.p[0].x + c.p[3].x) / 2, 2 * middle.y - (c.p[0].y + c.p[3].y) / 2};
    bool accept = depth == pieces.level || depth >= CubicPieces::kMaxDepth;
    if (!accept && pieces.level == -1) {
        const FloatMatrix& m = pieces.matrix;
        FloatPoint raised{c.p[0].x / 3 + 2 * control.x / 3, c.p[0].y / 3 + 2 * control.y / 3};
        float dx = (m.a * c.p[1].x + m.c * c.p[1].y) - (m.a * raised.x + m.c * raised.y);
        float dy = (m.b * c.p[1].x + m.d * c.p[1].y) - (m.b * raised.x + m.d * raised.y);
        accept = dx * dx + dy * dy < (2 * tolerance) * (2 * tolerance);
    }
    if (accept) {
        pieces.points[pieces.count++] = control;
        pieces.points[pieces.count++] = c.p[3];
        pieces.level = depth;
        return;
    }
    CubicCurve left, right;
    splitCubic(c, left, right);
    approximateCubic(left, depth + 1, tolerance, pieces);
    approximateCubic(right, depth + 1, tolerance, pieces);
}
