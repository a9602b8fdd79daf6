#include "render/gpu/vector/GpuMatrices.h"

#include "display/geometry/Matrix.h"

void GpuFloatMatrix::invert() {
    if (b != 0 || c != 0) {
        const float determinant = a * d - b * c;
        if (determinant == 0) {
            *this = GpuFloatMatrix{};
            return;
        }
        const float e = 1.0f / determinant;
        const GpuFloatMatrix m = *this;
        a = m.d * e;
        b = -m.b * e;
        c = -m.c * e;
        d = m.a * e;
        tx = -e * (m.d * m.tx - m.c * m.ty);
        ty = -e * (m.a * m.ty - m.b * m.tx);
        return;
    }
    if (a != 0 && d != 0) {
        tx = -tx / a;
        ty = -ty / d;
        a = 1.0f / a;
        d = 1.0f / d;
        return;
    }
    *this = GpuFloatMatrix{};
}

FixedMatrix fixedMatrixFromMATRIX(const MATRIX& m) {
    if (m.isFloat)
        return {int32_t(m.getA() * 65536.0), int32_t(m.getB() * 65536.0), int32_t(m.getC() * 65536.0),
                int32_t(m.getD() * 65536.0), m.tx, m.ty};
    return {m.a.fixed, m.b.fixed, m.c.fixed, m.d.fixed, m.tx, m.ty};
}

GpuFloatMatrix floatMatrixFromMATRIX(const MATRIX& m) {
    if (m.isFloat)
        return {m.a.real, m.b.real, m.c.real, m.d.real, float(m.tx), float(m.ty)};
    constexpr float kUnit = 1.52587890625e-05f;
    return {float(m.a.fixed) * kUnit, float(m.b.fixed) * kUnit, float(m.c.fixed) * kUnit,
            float(m.d.fixed) * kUnit, float(m.tx), float(m.ty)};
}
