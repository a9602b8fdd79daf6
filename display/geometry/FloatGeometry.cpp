#include "display/geometry/FloatGeometry.h"

#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"

void floatRectUnionPoint(FloatRect& rect, FloatPoint point) {
    if (rect.isEmpty()) {
        rect = {point.x, point.y, point.x, point.y};
        return;
    }
    growToInclude(rect, point.x, point.y);
}

void floatRectToSRECT(SRECT& out, const FloatRect& rect) {
    out.xmin = roundToInt32(rect.xmin);
    out.ymin = roundToInt32(rect.ymin);
    out.xmax = roundToInt32(rect.xmax);
    out.ymax = roundToInt32(rect.ymax);
}

void floatMatrixFromMatrix(FloatMatrix& out, const MATRIX& matrix) {
    if (matrix.isFloat) {
        out.a = matrix.a.real;
        out.b = matrix.b.real;
        out.c = matrix.c.real;
        out.d = matrix.d.real;
    } else {
        constexpr float kUnit = 1.0f / 65536.0f;
        out.a = float(matrix.a.fixed) * kUnit;
        out.b = float(matrix.b.fixed) * kUnit;
        out.c = float(matrix.c.fixed) * kUnit;
        out.d = float(matrix.d.fixed) * kUnit;
    }
    out.tx = float(matrix.tx);
    out.ty = float(matrix.ty);
}

bool floatMatrixInvert(const FloatMatrix& m, FloatMatrix& out) {
    if (m.b == 0.0f && m.c == 0.0f) {
        float a = 1.0f / m.a;
        float d = 1.0f / m.d;
        out = {a, 0.0f, 0.0f, d, -(a * m.tx), -(d * m.ty)};
        return true;
    }
    float det = m.a * m.d - m.b * m.c;
    if (det == 0.0f) {
        out = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        return false;
    }
    float a = m.d / det;
    float b = -m.b / det;
    float c = -m.c / det;
    float d = m.a / det;
    out = {a, b, c, d, -(a * m.tx + c * m.ty), -(b * m.tx + d * m.ty)};
    return true;
}

void floatMatrixConcat(FloatMatrix& out, const FloatMatrix& m1, const FloatMatrix& m2) {
    if (m1.b == 0.0f && m1.c == 0.0f && m2.b == 0.0f && m2.c == 0.0f) {
        out = {m1.a * m2.a, 0.0f, 0.0f, m1.d * m2.d, m2.tx + m2.a * m1.tx, m2.ty + m2.d * m1.ty};
        return;
    }
    out = {m2.a * m1.a + m2.c * m1.b,           m2.b * m1.a + m2.d * m1.b,
           m2.a * m1.c + m2.c * m1.d,           m2.b * m1.c + m2.d * m1.d,
           m2.a * m1.tx + m2.c * m1.ty + m2.tx, m2.b * m1.tx + m2.d * m1.ty + m2.ty};
}
