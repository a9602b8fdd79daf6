#include "display/geometry/Rect.h"

#include <algorithm>
#include <cstdlib>

SPOINT SRECT::getCorner(int index) const {
    int32_t xmid = int32_t((int64_t(xmin) + xmax) >> 1);
    int32_t ymid = int32_t((int64_t(ymin) + ymax) >> 1);
    switch (index) {
        case 0:
            return {xmin, ymax};
        case 1:
            return {xmax, ymax};
        case 2:
            return {xmax, ymin};
        case 3:
            return {xmin, ymin};
        case 4:
            return {xmid, ymax};
        case 5:
            return {xmax, ymid};
        case 6:
            return {xmid, ymin};
        case 7:
            return {xmin, ymid};
        default:
            return {xmid, ymid};
    }
}

void SRECT::expand(int32_t amount) {
    inset(-amount);
}

void SRECT::inset(int32_t amount) {
    if (isEmpty()) {
        return;
    }
    xmin += amount;
    xmax -= amount;
    ymin += amount;
    ymax -= amount;
    if (xmax < xmin || ymax < ymin) {
        setEmpty();
    }
}

void srectSetHuge(SRECT& rect) {
    rect.xmin = rect.ymin = -4194304;
    rect.xmax = rect.ymax = 4194303;
}

void srectIntersect(SRECT& out, const SRECT& r1, const SRECT& r2) {
    if (r1.isEmpty() || r2.isEmpty()) {
        out.setEmpty();
        return;
    }
    SRECT result{std::max(r1.xmin, r2.xmin), std::min(r1.xmax, r2.xmax), std::max(r1.ymin, r2.ymin),
                 std::min(r1.ymax, r2.ymax)};
    if (result.xmin > result.xmax || result.ymin > result.ymax) {
        result.setEmpty();
    }
    out = result;
}

void srectMapSubRect(SRECT& rect, const SRECT& from, const SRECT& sub) {
    int32_t width = rect.xmax - rect.xmin;
    int32_t height = rect.ymax - rect.ymin;
    int32_t fromWidth = from.xmax - from.xmin;
    int32_t fromHeight = from.ymax - from.ymin;
    if (fromWidth == 0) {
        fromWidth = 1;
    }
    if (fromHeight == 0) {
        fromHeight = 1;
    }
    // The products are 32-bit, as the content that relies on this expects;
    // they wrap rather than overflow.
    auto scaled = [](int32_t delta, int32_t size, int32_t fromSize) {
        return int32_t(uint32_t(delta) * uint32_t(size)) / fromSize;
    };
    rect.xmin += scaled(sub.xmin - from.xmin, width, fromWidth);
    rect.xmax += scaled(sub.xmax - from.xmax, width, fromWidth);
    rect.ymin += scaled(sub.ymin - from.ymin, height, fromHeight);
    rect.ymax += scaled(sub.ymax - from.ymax, height, fromHeight);
}

bool srectNearlyEqual(const SRECT& a, const SRECT& b, int32_t tolerance) {
    if (a.isEmpty() || b.isEmpty()) {
        return a.isEmpty() && b.isEmpty();
    }
    auto near = [tolerance](int32_t p, int32_t q) { return std::llabs(int64_t(p) - q) <= tolerance; };
    return near(a.xmin, b.xmin) && near(a.xmax, b.xmax) && near(a.ymin, b.ymin) && near(a.ymax, b.ymax);
}

void srectUnionPoint(SRECT& rect, SPOINT point) {
    if (rect.isEmpty()) {
        rect = {point.x, point.x, point.y, point.y};
        return;
    }
    growToInclude(rect, point.x, point.y);
}

void srectUnion(SRECT& into, const SRECT& rect) {
    if (rect.isEmpty())
        return;
    srectUnionPoint(into, {rect.xmin, rect.ymin});
    srectUnionPoint(into, {rect.xmax, rect.ymax});
}
