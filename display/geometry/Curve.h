// SCURVE, the quadratic Bézier segment of shape outlines, strokes and hit
// tests, in integer coordinates. A straight segment is carried in the same
// record with its control point at the midpoint and isLine set, so that every
// consumer handles one record kind.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"

struct FloatPoint;

// B(t) = (1−t)²·anchor1 + 2t(1−t)·control + t²·anchor2 for t in 0..1.
struct SCURVE {
    SPOINT anchor1;
    SPOINT control;
    SPOINT anchor2;
    uint8_t isLine;

    void set(SPOINT a1, SPOINT ctrl, SPOINT a2);
    void setFromFloats(FloatPoint a1, FloatPoint ctrl, FloatPoint a2);
    // The control is the midpoint, halved with an arithmetic shift.
    void setLine(SPOINT p1, SPOINT p2);
    void setLineFromFloats(FloatPoint p1, FloatPoint p2);

    // The bounds of anchor1 and p.
    SRECT anchorBounds(SPOINT p) const;
    // The anchors' bounds, widened by the control point of a curve.
    SRECT hullBounds() const;
    // The exact bounds of the curve.
    SRECT bounds() const;
    // How far the control lies from the anchors' midpoint; 0 for a line.
    int32_t flatness() const;
    bool isBulging() const;

    void splitHalf(SCURVE& first, SCURVE& second) const;
    // t in 16.16.
    void splitAt(int32_t t, SCURVE& first, SCURVE& second) const;
    void reverse();
    void reversedCopy(SCURVE& dst) const;
    // A curve from p1 to p2 shaped like this one.
    void fitBetween(SCURVE& dst, SPOINT p1, SPOINT p2) const;

    // How often the ray from pt towards plus x crosses the curve; a line
    // counts its lower end and not its upper one. Callers pass depth 0.
    uint16_t rayCrossings(SPOINT pt, int depth) const;
};
