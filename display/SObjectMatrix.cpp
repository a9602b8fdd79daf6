// A node's matrix and the scales and angles script reads from it.
#include <cmath>

#include "display/SObject.h"
#include "display/geometry/FixedPoint.h"
#include "player/util/FixedPointTrig.h"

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
