// A node's matrix and the scales and angles script reads from it.
#include <cmath>

#include "display/SObject.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/FixedPointTrig.h"

void SObject::resetDerivedTransform() {
    m_rotation = 0;
    m_fixedRotation = 0;
    m_fixedSkew = 0;
    m_xScale = 100.0;
    m_yScale = 100.0;
}

void SObject::setMatrix(const MATRIX& matrix) {
    m_matrix = matrix;
    if (swfVersion() < 9)
        return;
    if (!m_matrix.isFloat)
        m_matrix.toFloat();
    resetDerivedTransform();
    const double a = m_matrix.getA(), b = m_matrix.getB();
    double c = m_matrix.getC(), d = m_matrix.getD();
    if (b == 0 && c == 0 && d == 1) {
        m_xScale = a * 100.0;
        return;
    }
    if (b == 0 && a == 1 && c == 0) {
        m_yScale = d * 100.0;
        return;
    }
    m_xScale = std::sqrt(a * a + b * b) * 100.0;
    m_yScale = std::sqrt(c * c + d * d) * 100.0;
    if (a * d - b * c < 0) {
        m_yScale = -m_yScale;
        c = -c;
        d = -d;
    }
    m_rotation = std::atan2(b, a) * 180.0 / M_PI;
    m_fixedRotation = fixedAtan2(roundToInt32(b * 65536.0), roundToInt32(a * 65536.0), 16, 16);
    m_fixedSkew = fixedAtan2(roundToInt32(-c * 65536.0), roundToInt32(d * 65536.0), 16, 16);
}

// Rebuilding from the cached values rather than scaling the matrix keeps a
// scale of 0 reversible: the rotation survives in the cache.
void SObject::setTransformProperty(int32_t index, double value) {
    switch (index) {
    case 2:
        m_xScale = value;
        break;
    case 3:
        m_yScale = value;
        break;
    case 8:
    case 9: {
        SRECT bounds;
        getBounds(bounds, false, false);
        if (bounds.isEmpty())
            return;
        const int32_t extent = index == 8 ? bounds.xmax - bounds.xmin : bounds.ymax - bounds.ymin;
        if (extent == 0)
            return;
        double& scale = index == 8 ? m_xScale : m_yScale;
        scale = scale * (value * 20.0) / extent;
        break;
    }
    case 10: {
        // A whole turn changes no sine: reducing first keeps any angle in
        // the 16.16 range.
        const int32_t fixedAngle = truncateToInt32(std::fmod(value, 360.0) * 65536.0);
        m_fixedSkew += fixedAngle - m_fixedRotation;
        m_fixedRotation = fixedAngle;
        m_rotation = value;
        break;
    }
    default:
        return;
    }
    // Percent to 16.16: 100 % is 65536.
    const double xs = m_xScale * 655.36, ys = m_yScale * 655.36;
    const double cosR = fixedCos(m_fixedRotation, 16, 16), sinR = fixedSin(m_fixedRotation, 16, 16);
    const double cosS = fixedCos(m_fixedSkew, 16, 16), sinS = fixedSin(m_fixedSkew, 16, 16);
    constexpr double kOne = 65536.0 * 65536.0;
    m_matrix.setValues(xs * cosR / kOne, xs * sinR / kOne, -ys * sinS / kOne, ys * cosS / kOne, m_matrix.tx,
                       m_matrix.ty);
}
