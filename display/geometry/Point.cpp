#include "display/geometry/Point.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/FixedPointTrig.h"

namespace {

SPOINT difference(SPOINT p, SPOINT q) {
    return {int32_t(uint32_t(p.x) - uint32_t(q.x)), int32_t(uint32_t(p.y) - uint32_t(q.y))};
}

float squaredLength(SPOINT v) {
    float x = float(v.x);
    float y = float(v.y);
    return x * x + y * y;
}

}  // namespace

int32_t pointApproxLength(SPOINT v) {
    uint32_t a = v.x < 0 ? 0u - uint32_t(v.x) : uint32_t(v.x);
    uint32_t b = v.y < 0 ? 0u - uint32_t(v.y) : uint32_t(v.y);
    return int32_t(a + b - (std::min(a, b) >> 1));
}

int32_t pointApproxDistance(SPOINT p, SPOINT q) {
    return pointApproxLength(difference(p, q));
}

int32_t pointLength(SPOINT v) {
    return truncateToInt32(std::sqrt(squaredLength(v)));
}

int32_t pointDistance(SPOINT p, SPOINT q) {
    return pointLength(difference(p, q));
}

int32_t pointAngle(SPOINT p, SPOINT q) {
    SPOINT v = difference(p, q);
    return fixedAtan2(v.y, v.x, 16, 16);
}

void pointOnCircle(SPOINT& out, int32_t radius, int32_t angle, SPOINT centre) {
    out.x = int32_t(uint32_t(centre.x) + uint32_t(fixedMul(radius, fixedCos(angle, 16, 16))));
    out.y = int32_t(uint32_t(centre.y) + uint32_t(fixedMul(radius, fixedSin(angle, 16, 16))));
}

void pointSetLength(SPOINT& v, int32_t len) {
    float length = std::sqrt(squaredLength(v));
    if (!(length > 0.0f)) {
        return;
    }
    float ratio = float(len) / length;
    v.x = roundToInt32(float(v.x) * ratio);
    v.y = roundToInt32(float(v.y) * ratio);
}
