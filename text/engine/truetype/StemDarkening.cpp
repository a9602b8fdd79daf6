#include "text/engine/truetype/StemDarkening.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/engine/layout/FixedPoint.h"

namespace {

// Darkening (1/1000 em) at h pixels per em for a base darkening b.
double darkeningCurve(double h, double b) {
    const double p = b * h;
    if (p < 500)
        return 300 / h;
    if (p < 1000)
        return 350 / h - 0.1 * b;
    if (p < 1667)
        return 250 / h;
    if (p < 2333)
        return 875 / h - 0.375 * b;
    return 0;
}

int32_t sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The signed area of the contours' polygons: positive when they wind
// clockwise with y up, the way TrueType outer contours do.
int64_t windingArea(const PointZone* z) {
    int64_t area = 0;
    for (int32_t c = 0; c < z->contourCount; ++c) {
        const uint32_t first = z->contourStarts[c], last = z->contourEnds[c];
        for (uint32_t i = first; i <= last; ++i) {
            const uint32_t j = i == last ? first : i + 1;
            area += (int64_t(z->x[j] >> 6) - (z->x[i] >> 6)) * ((int64_t(z->y[j]) >> 6) + (z->y[i] >> 6));
        }
    }
    return area;
}

}  // namespace

int32_t baseDarkening(int32_t weightClass) {
    if (weightClass >= 50 && weightClass <= 350)
        return 50;
    if (weightClass >= 650 && weightClass <= 950)
        return 110;
    return 75;
}

DarkeningAmounts darkeningAmounts(int32_t base, int32_t boldAdvance, int32_t boldStrength, int32_t unitsPerEm,
                                  int32_t yPpem) {
    const double upem = std::max(unitsPerEm, 1);
    double c = boldAdvance * 1000.0 / upem, d = boldStrength * 1000.0 / upem;
    const double h = std::max(yPpem, 4);
    const bool bold = c > 0 || d > 0;
    if (c > 0 && 1000.0 / h >= c)
        c = 1000.0 / h;
    const double x = (c + (bold ? 0 : darkeningCurve(h, base))) / 2;
    const double y = bold ? d / 2 : darkeningCurve(h, 110) / 2;
    const double toPixels = yPpem / 1000.0 * 65536;
    DarkeningAmounts out;
    out.x = -int32_t(std::lround(x * toPixels));
    out.y = int32_t(std::lround(y * toPixels));
    out.contrast = int32_t(std::min<double>(128, std::lround(255 * (base + x) * yPpem / 1000 / 2)));
    return out;
}

void darkenZone(PointZone* z, uint32_t points, int32_t amountX, int32_t amountY, bool wholeY) {
    if (windingArea(z) < 0)
        amountX = -amountX, amountY = -amountY;
    if (wholeY)
        amountY = amountY / 0x10000 * 0x10000;
    constexpr int32_t kDiagonal = 45875;  // 0.7
    // The move an edge asks of its ends: along its left normal, which
    // points out of a clockwise contour (x amounts come negated).
    auto edgeMove = [&](int64_t dx, int64_t dy, int32_t* mx, int32_t* my) {
        *mx = *my = 0;
        if (std::llabs(dy) >= 2 * std::llabs(dx)) {
            *mx = sign(dy) * amountX;
        } else if (std::llabs(dx) >= 2 * std::llabs(dy)) {
            *my = sign(dx) * amountY;
        } else {
            *mx = sign(dy) * fixMul16(amountX, kDiagonal);
            *my = sign(dx) * fixMul16(amountY, kDiagonal);
        }
    };
    auto larger = [](int32_t a, int32_t b) { return std::abs(a) >= std::abs(b) ? a : b; };
    for (int32_t c = 0; c < z->contourCount; ++c) {
        const uint32_t first = z->contourStarts[c];
        const uint32_t last = std::min(uint32_t(z->contourEnds[c]), points - 1);
        if (first > last)
            continue;
        // Each point moves by the larger move of each axis its two edges
        // ask for, measured on the points as they were.
        const int32_t firstX = z->x[first], firstY = z->y[first];
        int32_t previousX = z->x[last], previousY = z->y[last];
        for (uint32_t i = first; i <= last; ++i) {
            const int32_t x = z->x[i], y = z->y[i];
            const int32_t nextX = i == last ? firstX : z->x[i + 1], nextY = i == last ? firstY : z->y[i + 1];
            int32_t inX, inY, outX, outY;
            edgeMove(int64_t(x) - previousX, int64_t(y) - previousY, &inX, &inY);
            edgeMove(int64_t(nextX) - x, int64_t(nextY) - y, &outX, &outY);
            z->x[i] = int32_t(std::clamp<int64_t>(int64_t(x) + larger(inX, outX), INT32_MIN, INT32_MAX));
            z->y[i] = int32_t(std::clamp<int64_t>(int64_t(y) + larger(inY, outY), INT32_MIN, INT32_MAX));
            previousX = x, previousY = y;
        }
    }
}
