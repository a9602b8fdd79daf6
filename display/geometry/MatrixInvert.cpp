// Inversion of MATRIX records and the matrices that map one rectangle or
// triangle onto another.
#include <bit>
#include <cstdlib>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/FloatGeometry.h"
#include "display/geometry/Matrix.h"

namespace {

int32_t negate(int32_t value) {
    return int32_t(0u - uint32_t(value));
}

// Zero or denormal: its reciprocal is not usable.
bool hasZeroExponent(float value) {
    return (std::bit_cast<uint32_t>(value) & 0x7F800000u) == 0;
}

bool invertFloat(const MATRIX& m, MATRIX& out) {
    MATRIX result;
    if (m.b.real == 0.0f && m.c.real == 0.0f) {
        if (hasZeroExponent(m.a.real) || hasZeroExponent(m.d.real)) {
            return false;
        }
        result.a.real = 1.0f / m.a.real;
        result.d.real = 1.0f / m.d.real;
        result.b.real = 0.0f;
        result.c.real = 0.0f;
        result.tx = negate(roundToInt32(result.a.real * float(m.tx)));
        result.ty = negate(roundToInt32(result.d.real * float(m.ty)));
    } else {
        float det = m.a.real * m.d.real - m.b.real * m.c.real;
        if (det == 0.0f) {
            return false;
        }
        result.a.real = m.d.real / det;
        result.b.real = -m.b.real / det;
        result.c.real = -m.c.real / det;
        result.d.real = m.a.real / det;
        float x = float(m.tx);
        float y = float(m.ty);
        result.tx = negate(roundToInt32(result.a.real * x + result.c.real * y));
        result.ty = negate(roundToInt32(result.b.real * x + result.d.real * y));
    }
    result.isFloat = 1;
    out = result;
    return true;
}

// Shifts left by t, or right arithmetically by −t.
int32_t shiftBy(int32_t value, int t) {
    if (t >= 0) {
        return int32_t(uint32_t(value) << t);
    }
    return value >> -t;
}

bool invertFixed(const MATRIX& m, MATRIX& out) {
    int32_t a = m.a.fixed, b = m.b.fixed, c = m.c.fixed, d = m.d.fixed;
    MATRIX result;
    if (b == 0 && c == 0) {
        if (a == 0 || d == 0) {
            return false;
        }
        result.a.fixed = fixedDiv(kFixedOne, a);
        result.d.fixed = fixedDiv(kFixedOne, d);
        result.b.fixed = 0;
        result.c.fixed = 0;
        result.tx = negate(fixedMul(result.a.fixed, m.tx));
        result.ty = negate(fixedMul(result.d.fixed, m.ty));
        result.isFloat = 0;
        out = result;
        return true;
    }
    // Normalise for precision: the determinant is taken from the products
    // shifted so that the largest element fills the word.
    auto magnitude = [](int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); };
    uint32_t largest = magnitude(a) | magnitude(b) | magnitude(c) | magnitude(d);
    if (largest == 0) {
        return false;
    }
    int f = 0;
    while (largest < 0x1000000u) {
        f += 6;
        largest <<= 6;
    }
    while (largest < 0x20000000u) {
        f += 1;
        largest <<= 1;
    }
    int s = 32 - 2 * f;
    int32_t det;
    if (s <= 0) {
        s = 0;
        det = int32_t(uint32_t(a) * uint32_t(d) - uint32_t(b) * uint32_t(c));
    } else {
        int64_t half = int64_t(1) << (s - 1);
        int64_t ad = (int64_t(a) * d + half) >> s;
        int64_t bc = (int64_t(b) * c + half) >> s;
        det = int32_t(uint32_t(uint64_t(ad) - uint64_t(bc)));
    }
    if (det == 0) {
        return false;
    }
    int t = 16 - s;
    auto divide = [t, det](int32_t value) {
        int32_t shifted = shiftBy(value, t);
        return shifted == 0 ? 0 : fixedDiv(shifted, det);
    };
    result.a.fixed = divide(d);
    result.b.fixed = negate(divide(b));
    result.c.fixed = negate(divide(c));
    result.d.fixed = divide(a);
    result.tx = 0;
    result.ty = 0;
    result.isFloat = 0;
    SPOINT moved;
    result.deltaTransformPoint({m.tx, m.ty}, moved);
    result.tx = negate(moved.x);
    result.ty = negate(moved.y);
    out = result;
    return true;
}

}  // namespace

int MATRIX::invert(MATRIX& out, MatrixForm identityForm) const {
    bool inverted = isFloat ? invertFloat(*this, out) : invertFixed(*this, out);
    if (!inverted) {
        out.setIdentity(identityForm);
        return 0;
    }
    return 1;
}

void MATRIX::mapRectToRect(const SRECT& src, const SRECT& dst, MATRIX& out, MatrixForm form) {
    // Rectangles from content may span more than 31 bits: sizes are taken
    // in 64 bits (and saturate for the fixed form's quotient).
    int64_t srcWidth = int64_t(src.xmax) - src.xmin;
    int64_t srcHeight = int64_t(src.ymax) - src.ymin;
    if (srcWidth < 2) {
        srcWidth = 1;
    }
    if (srcHeight < 2) {
        srcHeight = 1;
    }
    const int64_t dstWidth = int64_t(dst.xmax) - dst.xmin;
    const int64_t dstHeight = int64_t(dst.ymax) - dst.ymin;
    if (form == MatrixForm::Float) {
        float a = float(dstWidth) / float(srcWidth);
        float d = float(dstHeight) / float(srcHeight);
        out.setFloatScale(a, d);
        // The y translation is anchored at ymax.
        out.tx = roundToInt32(float(dst.xmin) - float(src.xmin) * a);
        out.ty = roundToInt32(float(dst.ymax) - float(src.ymax) * d);
        return;
    }
    int32_t a = fixedDiv(saturateToInt32(dstWidth), saturateToInt32(srcWidth));
    int32_t d = fixedDiv(saturateToInt32(dstHeight), saturateToInt32(srcHeight));
    out.setFixedScale(a, d);
    out.tx = int32_t(uint32_t(dst.xmin) - uint32_t(fixedMul(src.xmin, a)));
    out.ty = int32_t(uint32_t(dst.ymax) - uint32_t(fixedMul(src.ymax, d)));
}

void MATRIX::mapTriangleToTriangle(const SPOINT src[3], const SPOINT dst[3], MATRIX& out) {
    // Corners mapped from content may lie anywhere in 32 bits: their
    // differences are taken in 64.
    auto triangleMatrix = [](const SPOINT p[3]) {
        const auto span = [](int32_t to, int32_t from) { return float(int64_t(to) - int64_t(from)); };
        return FloatMatrix{span(p[1].x, p[0].x), span(p[1].y, p[0].y), span(p[2].x, p[0].x),
                           span(p[2].y, p[0].y), float(p[0].x),        float(p[0].y)};
    };
    FloatMatrix inverse;
    floatMatrixInvert(triangleMatrix(src), inverse);
    FloatMatrix result;
    floatMatrixConcat(result, inverse, triangleMatrix(dst));
    out.a.real = result.a;
    out.b.real = result.b;
    out.c.real = result.c;
    out.d.real = result.d;
    out.tx = roundToInt32(result.tx);
    out.ty = roundToInt32(result.ty);
    out.isFloat = 1;
}
