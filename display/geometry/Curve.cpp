#include "display/geometry/Curve.h"

#include <algorithm>
#include <cstdlib>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/FloatGeometry.h"

namespace {

int32_t add(int32_t p, int32_t q) {
    return int32_t(uint32_t(p) + uint32_t(q));
}

int32_t sub(int32_t p, int32_t q) {
    return int32_t(uint32_t(p) - uint32_t(q));
}

int32_t half(int32_t p, int32_t q) {
    return int32_t((int64_t(p) + q) >> 1);
}

SPOINT midpoint(SPOINT p, SPOINT q) {
    return {half(p.x, q.x), half(p.y, q.y)};
}

SPOINT roundPoint(FloatPoint p) {
    return {roundToInt32(p.x), roundToInt32(p.y)};
}

// The extreme coordinate of one axis between the anchors, or p0 when the
// curve has no extremum inside.
int32_t extremeCoordinate(int32_t p0, int32_t p1, int32_t p2) {
    int32_t denom = add(sub(p0, int32_t(uint32_t(p1) * 2)), p2);
    int32_t num = sub(p0, p1);
    bool inside = (denom >= 1 && num >= 0) || (denom < 0 && num <= 0);
    if (!inside || std::llabs(num) > std::llabs(denom)) {
        return p0;
    }
    int32_t t = p0 == p1 ? 0 : fixedDiv(num, denom);
    return sub(add(p0, fixedMul(fixedMul(t, t), denom)), int32_t(uint32_t(fixedMul(t, num)) * 2));
}

// from + t·(to − from), t in 16.16 (0..1), the product rounded as fixedMul
// rounds. The difference is taken in 64 bits: points far apart never wrap.
int32_t lerpCoordinate(int32_t from, int32_t to, int32_t t) {
    int64_t product = int64_t(t) * (int64_t(to) - from);
    return saturateToInt32(from + (product >> 16) + ((product >> 15) & 1));
}

SPOINT lerp(SPOINT from, SPOINT to, int32_t t) {
    return {lerpCoordinate(from.x, to.x, t), lerpCoordinate(from.y, to.y, t)};
}

// base + scale·arm (scale in 16.16), in 64 bits and saturated.
int32_t scaledArm(int32_t base, int32_t scale, int64_t arm) {
    int64_t product = int64_t(scale) * arm;
    return saturateToInt32(base + (product >> 16) + ((product >> 15) & 1));
}

}  // namespace

void SCURVE::set(SPOINT a1, SPOINT ctrl, SPOINT a2) {
    anchor1 = a1;
    control = ctrl;
    anchor2 = a2;
    isLine = 0;
}

void SCURVE::setFromFloats(FloatPoint a1, FloatPoint ctrl, FloatPoint a2) {
    set(roundPoint(a1), roundPoint(ctrl), roundPoint(a2));
}

void SCURVE::setLine(SPOINT p1, SPOINT p2) {
    anchor1 = p1;
    anchor2 = p2;
    control = midpoint(p1, p2);
    isLine = 1;
}

void SCURVE::setLineFromFloats(FloatPoint p1, FloatPoint p2) {
    anchor1 = roundPoint(p1);
    anchor2 = roundPoint(p2);
    control = roundPoint({(p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f});
    isLine = 1;
}

SRECT SCURVE::anchorBounds(SPOINT p) const {
    return {std::min(anchor1.x, p.x), std::max(anchor1.x, p.x), std::min(anchor1.y, p.y),
            std::max(anchor1.y, p.y)};
}

SRECT SCURVE::hullBounds() const {
    SRECT rect = anchorBounds(anchor2);
    if (!isLine) {
        growToInclude(rect, control.x, control.y);
    }
    return rect;
}

SRECT SCURVE::bounds() const {
    SRECT rect = anchorBounds(anchor2);
    if (isLine) {
        return rect;
    }
    srectUnionPoint(rect, {extremeCoordinate(anchor1.x, control.x, anchor2.x),
                           extremeCoordinate(anchor1.y, control.y, anchor2.y)});
    return rect;
}

int32_t SCURVE::flatness() const {
    if (isLine) {
        return 0;
    }
    SPOINT middle = midpoint(anchor1, anchor2);
    return pointApproxLength({sub(middle.x, control.x), sub(middle.y, control.y)});
}

bool SCURVE::isBulging() const {
    if (isLine) {
        return false;
    }
    int32_t k = pointApproxDistance(control, midpoint(anchor1, anchor2));
    return k > 6 && int64_t(k) * 2 > pointApproxDistance(anchor1, anchor2);
}

void SCURVE::splitHalf(SCURVE& first, SCURVE& second) const {
    SPOINT q1 = midpoint(anchor1, control);
    SPOINT q2 = midpoint(control, anchor2);
    SPOINT m = midpoint(q1, q2);
    SPOINT a1 = anchor1, a2 = anchor2;
    uint8_t line = isLine;
    first = {a1, q1, m, line};
    second = {m, q2, a2, line};
}

void SCURVE::splitAt(int32_t t, SCURVE& first, SCURVE& second) const {
    SPOINT q1 = lerp(anchor1, control, t);
    SPOINT q2 = lerp(control, anchor2, t);
    SPOINT m = lerp(q1, q2, t);
    SPOINT a1 = anchor1, a2 = anchor2;
    uint8_t line = isLine;
    first = {a1, q1, m, line};
    second = {m, q2, a2, line};
}

void SCURVE::reverse() {
    std::swap(anchor1, anchor2);
}

void SCURVE::reversedCopy(SCURVE& dst) const {
    dst = {anchor2, control, anchor1, isLine};
}

void SCURVE::fitBetween(SCURVE& dst, SPOINT p1, SPOINT p2) const {
    int32_t length = pointDistance(anchor1, anchor2);
    int32_t scale = 0x10000;  // 1.0: a source without length keeps its arm
    if (length >= 1) {
        int32_t newLength = pointDistance(p1, p2);
        scale = newLength == 0 ? 0 : fixedDiv(newLength, length);
    }
    int64_t arm1x = int64_t(control.x) - anchor1.x, arm1y = int64_t(control.y) - anchor1.y;
    int64_t arm2x = int64_t(control.x) - anchor2.x, arm2y = int64_t(control.y) - anchor2.y;
    auto approxLength = [](int64_t x, int64_t y) {
        x = x < 0 ? -x : x;
        y = y < 0 ? -y : y;
        return x + y - (std::min(x, y) >> 1);
    };
    bool fromFirst = approxLength(arm1x, arm1y) > approxLength(arm2x, arm2y);
    SPOINT base = fromFirst ? p1 : p2;
    SPOINT newControl{scaledArm(base.x, scale, fromFirst ? arm1x : arm2x),
                      scaledArm(base.y, scale, fromFirst ? arm1y : arm2y)};
    dst.set(p1, newControl, p2);
}

uint16_t SCURVE::rayCrossings(SPOINT pt, int depth) const {
    SRECT hull = hullBounds();
    if (hull.xmax < pt.x || hull.ymin > pt.y || hull.ymax <= pt.y) {
        return 0;
    }
    if (pt.x >= hull.xmin && depth <= 11 &&
        pointLength({sub(hull.xmax, hull.xmin), sub(hull.ymax, hull.ymin)}) >= 5) {
        SCURVE first, second;
        splitHalf(first, second);
        return uint16_t(first.rayCrossings(pt, depth + 1) + second.rayCrossings(pt, depth + 1));
    }
    if (anchor1.y == anchor2.y) {
        return 0;
    }
    int32_t low = std::min(anchor1.y, anchor2.y);
    int32_t high = std::max(anchor1.y, anchor2.y);
    return low <= pt.y && pt.y < high ? 1 : 0;
}
