// Concatenation of MATRIX records in their three forms: the scalar one, the
// always-float one, and the vector unit's one that the scalar one hands over
// to once the rasterizer has started.
#include <cmath>
#include <initializer_list>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/VectorPaths.h"

std::atomic<bool> gUseVectorPaths{false};

namespace {

bool hasRotation(const MATRIX& m1, const MATRIX& m2) {
    return m1.b.fixed != 0 || m1.c.fixed != 0 || m2.b.fixed != 0 || m2.c.fixed != 0;
}

// Both operands in float form; sums and products in single precision, the
// translation rounded to nearest-even. Shared by the scalar and the vector
// forms, whose float results are the same.
void concatFloatForm(const MATRIX& m1, const MATRIX& m2, MATRIX& out) {
    float tx1 = float(m1.tx);
    float ty1 = float(m1.ty);
    MATRIX result;
    if (hasRotation(m1, m2)) {
        result.a.real = m1.a.real * m2.a.real + m1.b.real * m2.c.real;
        result.b.real = m1.a.real * m2.b.real + m1.b.real * m2.d.real;
        result.c.real = m1.c.real * m2.a.real + m1.d.real * m2.c.real;
        result.d.real = m1.c.real * m2.b.real + m1.d.real * m2.d.real;
        result.tx = wrappingAdd(m2.tx, roundToInt32(tx1 * m2.a.real + ty1 * m2.c.real));
        result.ty = wrappingAdd(m2.ty, roundToInt32(tx1 * m2.b.real + ty1 * m2.d.real));
    } else {
        result.a.real = m1.a.real * m2.a.real;
        result.b.real = 0.0f;
        result.c.real = 0.0f;
        result.d.real = m1.d.real * m2.d.real;
        result.tx = wrappingAdd(m2.tx, roundToInt32(tx1 * m2.a.real));
        result.ty = wrappingAdd(m2.ty, roundToInt32(ty1 * m2.d.real));
    }
    result.isFloat = 1;
    out = result;
}

// Brings both operands to float form in place when either is float; answers
// whether they are float.
bool toCommonForm(MATRIX& m1, MATRIX& m2) {
    if (!m1.isFloat && !m2.isFloat) {
        return false;
    }
    for (MATRIX* m : {&m1, &m2}) {
        if (!m->isFloat) {
            m->toFloat();
        }
    }
    return true;
}

// Adds bit 15 of a 64-bit sum to its 16-bit shift: one rounding per sum.
int64_t roundedShift(int64_t sum) {
    return (sum >> 16) + ((sum >> 15) & 1);
}

}  // namespace

void MATRIX::concat(MATRIX& m1, MATRIX& m2, MATRIX& out) {
    if (gUseVectorPaths.load(std::memory_order_relaxed)) {
        concatVector(m1, m2, out);
        return;
    }
    if (toCommonForm(m1, m2)) {
        concatFloatForm(m1, m2, out);
        return;
    }
    MATRIX result;
    if (hasRotation(m1, m2)) {
        result.a.fixed = wrappingAdd(fixedMul(m1.a.fixed, m2.a.fixed), fixedMul(m1.b.fixed, m2.c.fixed));
        result.b.fixed = wrappingAdd(fixedMul(m1.a.fixed, m2.b.fixed), fixedMul(m1.b.fixed, m2.d.fixed));
        result.c.fixed = wrappingAdd(fixedMul(m1.c.fixed, m2.a.fixed), fixedMul(m1.d.fixed, m2.c.fixed));
        result.d.fixed = wrappingAdd(fixedMul(m1.c.fixed, m2.b.fixed), fixedMul(m1.d.fixed, m2.d.fixed));
        result.tx = wrappingAdd(m2.tx, wrappingAdd(fixedMul(m1.tx, m2.a.fixed), fixedMul(m1.ty, m2.c.fixed)));
        result.ty = wrappingAdd(m2.ty, wrappingAdd(fixedMul(m1.tx, m2.b.fixed), fixedMul(m1.ty, m2.d.fixed)));
    } else {
        result.a.fixed = fixedMul(m1.a.fixed, m2.a.fixed);
        result.b.fixed = 0;
        result.c.fixed = 0;
        result.d.fixed = fixedMul(m1.d.fixed, m2.d.fixed);
        result.tx = wrappingAdd(m2.tx, fixedMul(m1.tx, m2.a.fixed));
        result.ty = wrappingAdd(m2.ty, fixedMul(m1.ty, m2.d.fixed));
    }
    result.isFloat = 0;
    out = result;
}

bool MATRIX::concatVector(MATRIX& m1, MATRIX& m2, MATRIX& out) {
    if (toCommonForm(m1, m2)) {
        concatFloatForm(m1, m2, out);
        return true;
    }
    auto sum = [](int32_t p1, int32_t q1, int32_t p2, int32_t q2) {
        return int64_t(p1) * q1 + int64_t(p2) * q2;
    };
    MATRIX result;
    result.a.fixed = int32_t(roundedShift(sum(m1.a.fixed, m2.a.fixed, m1.b.fixed, m2.c.fixed)));
    result.b.fixed = int32_t(roundedShift(sum(m1.a.fixed, m2.b.fixed, m1.b.fixed, m2.d.fixed)));
    result.c.fixed = int32_t(roundedShift(sum(m1.c.fixed, m2.a.fixed, m1.d.fixed, m2.c.fixed)));
    result.d.fixed = int32_t(roundedShift(sum(m1.c.fixed, m2.b.fixed, m1.d.fixed, m2.d.fixed)));
    result.tx = saturateToInt32(roundedShift(sum(m1.tx, m2.a.fixed, m1.ty, m2.c.fixed)) + m2.tx);
    result.ty = saturateToInt32(roundedShift(sum(m1.tx, m2.b.fixed, m1.ty, m2.d.fixed)) + m2.ty);
    result.isFloat = 0;
    out = result;
    return false;
}

void MATRIX::concatFloat(const MATRIX& m1, const MATRIX& m2, MATRIX& out, bool roundHalfUp) {
    MATRIX f1 = m1;
    MATRIX f2 = m2;
    for (MATRIX* m : {&f1, &f2}) {
        if (!m->isFloat) {
            m->toFloat();
        }
    }
    float tx1 = float(f1.tx);
    float ty1 = float(f1.ty);
    float x = float(f2.tx) + tx1 * f2.a.real + ty1 * f2.c.real;
    float y = float(f2.ty) + ty1 * f2.d.real + tx1 * f2.b.real;
    auto round = [roundHalfUp](float value) {
        return roundHalfUp ? roundToInt32(std::floor(value + 0.5f)) : roundToInt32(value);
    };
    MATRIX result;
    result.a.real = f1.a.real * f2.a.real + f1.b.real * f2.c.real;
    result.b.real = f1.a.real * f2.b.real + f1.b.real * f2.d.real;
    result.c.real = f1.c.real * f2.a.real + f1.d.real * f2.c.real;
    result.d.real = f1.c.real * f2.b.real + f1.d.real * f2.d.real;
    result.tx = round(x);
    result.ty = round(y);
    result.isFloat = 1;
    out = result;
}
