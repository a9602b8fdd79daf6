#include "display/geometry/StrokeBounds.h"

#include <algorithm>
#include <climits>

namespace {

// The lowest value is the empty rectangle's mark: no coordinate takes it.
int32_t saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, int64_t(INT32_MIN) + 1, INT32_MAX));
}

}  // namespace

void strokeBounds(const SRECT& edge, const SRECT& outer, const MATRIX& matrix, uint8_t lineScale, int32_t aa,
                  SRECT& out) {
    matrix.transformRect(edge, out);
    if (out.isEmpty())
        return;
    const int64_t w =
        std::max({int64_t(edge.xmin) - outer.xmin, int64_t(outer.xmax) - edge.xmax,
                  int64_t(edge.ymin) - outer.ymin, int64_t(outer.ymax) - edge.ymax, int64_t(0)});
    const int32_t width = saturate(2 * w);
    int64_t grow = 0;
    const int64_t scaled = (int64_t(matrix.transformDistance(width)) + 1) / 2;
    switch (lineScale & kLineScaleBoth) {
        case kLineScaleFixed:
        case kLineScaleBoth: {
            const int64_t fixed = w * aa / 20;
            SPOINT delta;
            matrix.deltaTransformPoint({width, width}, delta);
            const int64_t reach = (int64_t(std::max(delta.x, delta.y)) + 1) / 2;
            grow = std::max(fixed, reach);
            if ((lineScale & kLineScaleBoth) == kLineScaleBoth)
                grow = std::max(grow, scaled);
            break;
        }
        default:
            grow = scaled;
            break;
    }
    // A rotated or skewed stroke reaches further along the axes, by up to
    // √2: applied to the scaled growth, so that a thin stroke under a large
    // scale keeps the whole factor instead of losing it to the twip.
    if (matrix.isNonAxisAligned())
        grow = grow * 142 / 100;
    out.xmin = saturate(int64_t(out.xmin) - grow);
    out.ymin = saturate(int64_t(out.ymin) - grow);
    out.xmax = saturate(int64_t(out.xmax) + grow);
    out.ymax = saturate(int64_t(out.ymax) + grow);
}
