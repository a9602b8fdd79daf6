#include "render/gpu/vector/GpuFill.h"

#include <algorithm>
#include <cmath>

#include "display/geometry/Matrix.h"

void GradientFill::setColors(int32_t count, const uint32_t* colours, const uint8_t* ratios) {
    m_count = std::clamp(count, 0, kMaxColours);
    bool transparent = false;
    for (int32_t i = 0; i < m_count; ++i) {
        m_colours[i] = colours[i];
        m_ratios[i] = ratios[i];
        transparent = transparent || (colours[i] >> 24) != 0xFF;
    }
    setTransparent(transparent);
    updateHash();
}

void GradientFill::setSpread(int32_t spread) {
    m_spread = spread;
    updateHash();
}

void GradientFill::setLinearRGB(bool linear) {
    m_linearRGB = linear;
    updateHash();
}

void GradientFill::setFocalPoint(float focal) {
    m_focalPoint = std::clamp(focal, -kMaxFocalPoint, kMaxFocalPoint);
}

void GradientFill::setMatrixFixed(const MATRIX& m) {
    const int32_t a = m.a.fixed;
    const int32_t b = m.b.fixed;
    const int32_t c = m.c.fixed;
    const int32_t d = m.d.fixed;
    if (m_type == 0) {
        // The unit square's origin sits at the square's corner, half its
        // size before the centre.
        m_matrix[0] = float(int64_t(a) * 128 / 256);
        m_matrix[1] = float(int64_t(b) * 128 / 256);
        m_matrix[2] = float(int64_t(c) * 128 / 256);
        m_matrix[3] = float(int64_t(d) * 128 / 256);
        // The elements come from content: their sums are taken in 64 bits.
        m_matrix[4] = float(int64_t(m.tx) - ((int64_t(a) + c) >> 2));
        m_matrix[5] = float(int64_t(m.ty) - ((int64_t(b) + d) >> 2));
        return;
    }
    m_matrix[0] = float(int64_t(a) * 64 / 256);
    m_matrix[1] = float(int64_t(b) * 64 / 256);
    m_matrix[2] = float(int64_t(c) * 64 / 256);
    m_matrix[3] = float(int64_t(d) * 64 / 256);
    m_matrix[4] = float(m.tx);
    m_matrix[5] = float(m.ty);
}

void GradientFill::updateHash() {
    uint32_t h = uint32_t(m_count) ^ uint32_t(m_type) << 4 ^ uint32_t(m_linearRGB ? 1 : 0) << 6;
    for (int32_t i = 0; i < m_count; ++i) {
        const uint32_t shift = uint32_t(i) & 31;
        h ^= shift == 0 ? m_colours[i] : (m_colours[i] >> shift | m_colours[i] << (32 - shift));
    }
    h ^= h >> 16;
    h ^= (h >> 8) & 0xFF;
    m_rampHash = h;
}

void BitmapFill::setMatrixFixed(const MATRIX& m) {
    m_matrix[0] = float(m.a.fixed) / 65536.0f;
    m_matrix[1] = float(m.b.fixed) / 65536.0f;
    m_matrix[2] = float(m.c.fixed) / 65536.0f;
    m_matrix[3] = float(m.d.fixed) / 65536.0f;
    m_matrix[4] = float(m.tx);
    m_matrix[5] = float(m.ty);
}

void BitmapFill::setMatrix(const float values[6]) {
    std::copy(values, values + 6, m_matrix);
}

float GpuLineStyle::deviceWidth(const MATRIX& matrix, float antialiasScale) const {
    const float a = float(matrix.getA()), b = float(matrix.getB());
    const float c = float(matrix.getC()), d = float(matrix.getD());
    switch (scaleMode) {
        case kScaleHorizontal:
            return (a + c) * width;
        case kScaleVertical:
            return (b + d) * width;
        case kScaleNone:
            return antialiasScale * 0.05f * width;
        default:
            // Rounded to whole sub-pixels as the cpu mode does, so a scaled
            // line draws the same width in both modes.
            return float(matrix.transformDistance(int32_t(std::lround(width))));
    }
}
