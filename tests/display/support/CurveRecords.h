// Curve and line records for the display tests.
#pragma once

#include "display/geometry/Curve.h"

inline SCURVE curveOf(SPOINT a1, SPOINT ctrl, SPOINT a2) {
    SCURVE c;
    c.set(a1, ctrl, a2);
    return c;
}

inline SCURVE lineOf(SPOINT p1, SPOINT p2) {
    SCURVE c;
    c.setLine(p1, p2);
    return c;
}
