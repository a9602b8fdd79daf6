#include "display/geometry/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/FloatGeometry.h"
#include "display/geometry/FixedPointTrig.h"

namespace {

constexpr float kFixedToFloat = 1.0f / 65536.0f;

bool isZero(const MATRIX& m, MATRIX::Element e) {
    return m.isFloat ? e.real == 0.0f : e.fixed == 0;
}

double elementAsDouble(const MATRIX& m, MATRIX::Element e) {
    return m.isFloat ? double(e.real) : double(e.fixed) * (1.0 / 65536.0);
}

void storeElement(MATRIX& m, MATRIX::Element& e, double value) {
    if (m.isFloat) {
        e.real = float(value);
    } else {
        e.fixed = roundToInt32(float(value) * 65536.0f);
    }
}

}  // namespace

void MATRIX::setIdentity(MatrixForm form) {
    if (form == MatrixForm::Float) {
        setFloatScale(1.0f, 1.0f);
    } else {
        setFixedScale(kFixedOne, kFixedOne);
    }
}

void MATRIX::setTranslation(int32_t x, int32_t y, MatrixForm form) {
    setIdentity(form);
    tx = x;
    ty = y;
}

void MATRIX::setFixedScale(int32_t scaleA, int32_t scaleD) {
    a.fixed = scaleA;
    b.fixed = 0;
    c.fixed = 0;
    d.fixed = scaleD;
    tx = ty = 0;
    isFloat = 0;
}

void MATRIX::setFloatScale(float scaleA, float scaleD) {
    a.real = scaleA;
    b.real = 0.0f;
    c.real = 0.0f;
    d.real = scaleD;
    tx = ty = 0;
    isFloat = 1;
}

void MATRIX::setFixedRotation(int32_t angle) {
    int32_t cosine = fixedCos(angle, 16, 16);
    int32_t sine = fixedSin(angle, 16, 16);
    a.fixed = cosine;
    b.fixed = sine;
    c.fixed = int32_t(0u - uint32_t(sine));
    d.fixed = cosine;
    tx = ty = 0;
    isFloat = 0;
}

void MATRIX::setFloatRotation(float degrees) {
    // This constant, not π/180: rotations made by older content must come
    // out bit for bit the same.
    double radians = double(degrees) * 0.017453292522222223;
    float cosine = float(std::cos(radians));
    float sine = float(std::sin(radians));
    a.real = cosine;
    b.real = sine;
    c.real = -sine;
    d.real = cosine;
    tx = ty = 0;
    isFloat = 1;
}

void MATRIX::setValues(double va, double vb, double vc, double vd, int32_t vtx, int32_t vty) {
    if (isFloat) {
        a.real = float(va);
        b.real = float(vb);
        c.real = float(vc);
        d.real = float(vd);
    } else {
        a.fixed = truncateToInt32(va * 65536.0);
        b.fixed = truncateToInt32(vb * 65536.0);
        c.fixed = truncateToInt32(vc * 65536.0);
        d.fixed = truncateToInt32(vd * 65536.0);
    }
    tx = vtx;
    ty = vty;
}

void MATRIX::setA(double value) {
    storeElement(*this, a, value);
}
void MATRIX::setB(double value) {
    storeElement(*this, b, value);
}
void MATRIX::setC(double value) {
    storeElement(*this, c, value);
}
void MATRIX::setD(double value) {
    storeElement(*this, d, value);
}
double MATRIX::getA() const {
    return elementAsDouble(*this, a);
}
double MATRIX::getB() const {
    return elementAsDouble(*this, b);
}
double MATRIX::getC() const {
    return elementAsDouble(*this, c);
}
double MATRIX::getD() const {
    return elementAsDouble(*this, d);
}

void MATRIX::toFloat() {
    for (Element* e : {&a, &b, &c, &d}) {
        e->real = float(e->fixed) * kFixedToFloat;
    }
    isFloat = 1;
}

void MATRIX::toFixed() {
    for (Element* e : {&a, &b, &c, &d}) {
        e->fixed = roundToInt32(e->real * 65536.0f);
    }
    isFloat = 0;
}

void MATRIX::transformPoint(const SPOINT& in, SPOINT& out) const {
    SPOINT moved;
    deltaTransformPoint(in, moved);
    out = {wrappingAdd(moved.x, tx), wrappingAdd(moved.y, ty)};
}

void MATRIX::deltaTransformPoint(const SPOINT& in, SPOINT& out) const {
    if (isFloat) {
        float x = float(in.x);
        float y = float(in.y);
        float sx = a.real * x;
        float sy = d.real * y;
        // Each term is left out when its element is zero (a zero b or c on
        // its own bits for the plain transform, by value here): the sums
        // then round exactly as the diagonal product alone.
        if (c.real != 0.0f) {
            sx = sx + c.real * y;
        }
        if (b.real != 0.0f) {
            sy = b.real * x + sy;
        }
        out = {roundToInt32(sx), roundToInt32(sy)};
        return;
    }
    int32_t x = fixedMul(a.fixed, in.x);
    int32_t y = fixedMul(d.fixed, in.y);
    if (c.fixed != 0) {
        x = wrappingAdd(x, fixedMul(c.fixed, in.y));
    }
    if (b.fixed != 0) {
        y = wrappingAdd(y, fixedMul(b.fixed, in.x));
    }
    out = {x, y};
}

void MATRIX::transformFloatPoint(const FloatPoint& in, FloatPoint& out) const {
    float x = in.x;
    float y = in.y;
    if (b.fixed == 0 && c.fixed == 0) {
        out = {float(tx) + a.real * x, float(ty) + d.real * y};
        return;
    }
    out = {float(tx) + (a.real * x + c.real * y), float(ty) + (b.real * x + d.real * y)};
}

void MATRIX::transformRect(const SRECT& in, SRECT& out) const {
    if (in.isEmpty()) {
        out.setEmpty();
        return;
    }
    if (b.fixed != 0 || c.fixed != 0) {
        SRECT result = SRECT::empty();
        for (int corner = 0; corner < 4; corner++) {
            SPOINT p;
            transformPoint(in.getCorner(corner), p);
            srectUnionPoint(result, p);
        }
        out = result;
        return;
    }
    int32_t x1, x2, y1, y2;
    if (isFloat == 1) {
        x1 = roundToInt32(a.real * float(in.xmin));
        x2 = roundToInt32(a.real * float(in.xmax));
        y1 = roundToInt32(d.real * float(in.ymin));
        y2 = roundToInt32(d.real * float(in.ymax));
    } else {
        x1 = fixedMul(a.fixed, in.xmin);
        x2 = fixedMul(a.fixed, in.xmax);
        y1 = fixedMul(d.fixed, in.ymin);
        y2 = fixedMul(d.fixed, in.ymax);
    }
    SRECT result{wrappingAdd(std::min(x1, x2), tx), wrappingAdd(std::max(x1, x2), tx),
                 wrappingAdd(std::min(y1, y2), ty), wrappingAdd(std::max(y1, y2), ty)};
    if (result.xmin > result.xmax || result.ymin > result.ymax) {
        result.setEmpty();
    }
    out = result;
}

void MATRIX::transformRectCorners(const SRECT& rect, SPOINT& p0, SPOINT& p1, SPOINT& p2) const {
    transformPoint({rect.xmin, rect.ymin}, p0);
    transformPoint({rect.xmax, rect.ymin}, p1);
    transformPoint({rect.xmin, rect.ymax}, p2);
}

int32_t MATRIX::transformDistance(int32_t len) const {
    SPOINT v;
    deltaTransformPoint({len, len}, v);
    // The diagonal (len, len) is √2 times len long. Its length is scaled
    // whole and rounded once: truncated first, every width whose diagonal
    // falls just short of a whole unit lost a sub-pixel.
    const double diagonal = std::hypot(double(v.x), double(v.y));
    int32_t result = int32_t(std::min(std::floor(diagonal * M_SQRT1_2 + 0.5), double(INT32_MAX)));
    if (len >= 1 && result < 1) {
        return 1;
    }
    return result;
}

bool MATRIX::isIdentity() const {
    if (tx != 0 || ty != 0) {
        return false;
    }
    if (isFloat) {
        return a.real == 1.0f && d.real == 1.0f && b.real == 0.0f && c.real == 0.0f;
    }
    return a.fixed == kFixedOne && d.fixed == kFixedOne && b.fixed == 0 && c.fixed == 0;
}

bool MATRIX::isNearIdentity() const {
    if (isFloat) {
        constexpr float kTolerance = 0.000244140625f;  // 2^-12
        return std::fabs(a.real - 1.0f) <= kTolerance && std::fabs(b.real) <= kTolerance &&
               std::fabs(c.real) <= kTolerance && std::fabs(d.real - 1.0f) <= kTolerance;
    }
    auto near = [](int32_t value, int32_t target) { return std::llabs(int64_t(value) - target) <= 16; };
    return near(a.fixed, kFixedOne) && near(b.fixed, 0) && near(c.fixed, 0) && near(d.fixed, kFixedOne);
}

bool MATRIX::isPositiveScaleOnly() const {
    if (isFloat) {
        constexpr float kTolerance = 0.000244140625f;
        return std::fabs(b.real) <= kTolerance && std::fabs(c.real) <= kTolerance && a.real > 0.0f &&
               d.real > 0.0f;
    }
    return std::llabs(b.fixed) <= 16 && std::llabs(c.fixed) <= 16 && a.fixed > 0 && d.fixed > 0;
}

bool MATRIX::isNonAxisAligned() const {
    if (isZero(*this, b) && isZero(*this, c)) {
        return false;
    }
    return !(isZero(*this, a) && isZero(*this, d));
}

bool MATRIX::equalsFixed(const MATRIX& m1, const MATRIX& m2, int32_t tol) {
    auto near = [tol](int32_t p, int32_t q) { return std::llabs(int64_t(p) - q) <= tol; };
    return near(m1.a.fixed, m2.a.fixed) && near(m1.b.fixed, m2.b.fixed) && near(m1.c.fixed, m2.c.fixed) &&
           near(m1.d.fixed, m2.d.fixed) && near(m1.tx, m2.tx) && near(m1.ty, m2.ty);
}

bool MATRIX::equalsFloat(const MATRIX& m1, const MATRIX& m2, float tol) {
    auto nearReal = [tol](float p, float q) { return std::fabs(double(p) - double(q)) <= tol; };
    auto nearInt = [tol](int32_t p, int32_t q) { return double(std::llabs(int64_t(p) - q)) <= tol; };
    return nearReal(m1.a.real, m2.a.real) && nearReal(m1.b.real, m2.b.real) &&
           nearReal(m1.c.real, m2.c.real) && nearReal(m1.d.real, m2.d.real) && nearInt(m1.tx, m2.tx) &&
           nearInt(m1.ty, m2.ty);
}

bool MATRIX::nearlyEquals(const MATRIX& m1, MATRIX& m2, int32_t tol) {
    if (m1.isFloat) {
        if (!m2.isFloat) {
            m2.toFloat();
        }
        return equalsFloat(m1, m2, float(tol) * kFixedToFloat);
    }
    if (m2.isFloat) {
        m2.toFixed();
    }
    return equalsFixed(m1, m2, tol);
}

bool MATRIX::linearPartEquals(MATRIX& m1, MATRIX& m2, int32_t tol, MatrixForm form) {
    if (form == MatrixForm::Float) {
        for (MATRIX* m : {&m1, &m2}) {
            if (!m->isFloat) {
                m->toFloat();
            }
        }
        auto near = [tol](float p, float q) { return std::fabs(double(p) - double(q)) <= double(tol); };
        return near(m1.a.real, m2.a.real) && near(m1.b.real, m2.b.real) && near(m1.c.real, m2.c.real) &&
               near(m1.d.real, m2.d.real);
    }
    for (MATRIX* m : {&m1, &m2}) {
        if (m->isFloat) {
            m->toFixed();
        }
    }
    auto near = [tol](int32_t p, int32_t q) { return std::llabs(int64_t(p) - q) <= tol; };
    return near(m1.a.fixed, m2.a.fixed) && near(m1.b.fixed, m2.b.fixed) && near(m1.c.fixed, m2.c.fixed) &&
           near(m1.d.fixed, m2.d.fixed);
}

void MATRIX::decompose(int32_t scale[2], int32_t& rotation, bool* hasSkew) const {
    int32_t va = roundToInt32(getA() * 65536.0);
    int32_t vb = roundToInt32(getB() * 65536.0);
    int32_t vc = roundToInt32(getC() * 65536.0);
    int32_t vd = roundToInt32(getD() * 65536.0);
    scale[0] = pointLength({va, vb});
    scale[1] = pointLength({vc, vd});
    rotation = fixedAtan2(vb, va, 16, 16);
    if (!hasSkew) {
        return;
    }
    MATRIX linear = *this;
    if (linear.isFloat) {
        linear.toFixed();
    }
    linear.tx = linear.ty = 0;
    MATRIX scaled;
    scaled.setFixedScale(scale[0], scale[1]);
    MATRIX rotated;
    rotated.setFixedRotation(rotation);
    MATRIX rebuilt;
    concat(scaled, rotated, rebuilt);
    int32_t tolerance = std::max(std::min(scale[0], scale[1]) >> 8, 16);
    *hasSkew = !equalsFixed(linear, rebuilt, tolerance);
}
