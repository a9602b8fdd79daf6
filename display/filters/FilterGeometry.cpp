#include "display/filters/FilterGeometry.h"

#include <algorithm>
#include <utility>

float filterQualityFactor(int32_t quality) {
    static constexpr float kFactors[11] = {0.0f, 1.0f, 2.1f, 2.7f, 3.1f, 3.5f, 3.8f, 4.0f, 4.2f, 4.4f, 4.6f};
    if (quality <= 0)
        return 0.0f;
    if (quality <= 10)
        return kFactors[quality];
    return float(quality / 2);
}

int32_t srectSubtract(const SRECT& a, const SRECT& b, SRECT out[4]) {
    if (b.isEmpty() || a.isEmpty() || b.xmax < a.xmin || b.xmin > a.xmax || b.ymax < a.ymin ||
        b.ymin > a.ymax) {
        out[0] = b;
        return 1;
    }
    int32_t count = 0;
    auto add = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
        out[count++] = {x0, x1, y0, y1};
    };
    if (b.xmin < a.xmin)
        add(b.xmin, a.xmin, b.ymin, b.ymax);
    if (b.xmax > a.xmax)
        add(a.xmax, b.xmax, b.ymin, b.ymax);
    const int32_t left = std::max(a.xmin, b.xmin), right = std::min(a.xmax, b.xmax);
    if (b.ymin < a.ymin)
        add(left, right, b.ymin, a.ymin);
    if (b.ymax > a.ymax)
        add(left, right, a.ymax, b.ymax);
    return count;
}

SRECT srectMoved(const SRECT& rect, int32_t dx, int32_t dy) {
    if (rect.isEmpty())
        return rect;
    return {rect.xmin + dx, rect.xmax + dx, rect.ymin + dy, rect.ymax + dy};
}

SRECT srectGrown(const SRECT& rect, int32_t gx, int32_t gy) {
    if (rect.isEmpty())
        return rect;
    return {rect.xmin - gx, rect.xmax + gx, rect.ymin - gy, rect.ymax + gy};
}
