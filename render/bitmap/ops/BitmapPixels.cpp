#include "render/bitmap/ops/BitmapPixels.h"

#include <algorithm>

#include "display/geometry/ColorAlpha.h"
#include "display/geometry/FixedPoint.h"

uint32_t BitmapPixels::straight(uint32_t stored) const {
    return transparent ? unmultiplyColorByAlpha(stored) : stored;
}

uint32_t BitmapPixels::storedOf(uint32_t straightColour) const {
    return transparent ? multiplyColorByAlpha(straightColour | 0xFF000000u, straightColour >> 24)
                       : straightColour | 0xFF000000u;
}

SRECT placedCopyRect(const SRECT& sourceRect, SPOINT destinationPoint) {
    const int64_t width = int64_t(sourceRect.xmax) - sourceRect.xmin;
    const int64_t height = int64_t(sourceRect.ymax) - sourceRect.ymin;
    return {destinationPoint.x, saturateToInt32(destinationPoint.x + width), destinationPoint.y,
            saturateToInt32(destinationPoint.y + height)};
}

namespace {

// A rectangle in 64 bits: sides a 32-bit point plus a 32-bit size can reach.
struct WideRect {
    int64_t xmin, xmax, ymin, ymax;
};

// Cuts r to {0, width, 0, height}; the amounts cut from each side go to cut.
bool clipWideToSize(WideRect& r, int64_t width, int64_t height, WideRect& cut) {
    WideRect clipped{std::max<int64_t>(r.xmin, 0), std::min<int64_t>(r.xmax, width),
                     std::max<int64_t>(r.ymin, 0), std::min<int64_t>(r.ymax, height)};
    cut = {clipped.xmin - r.xmin, r.xmax - clipped.xmax, clipped.ymin - r.ymin, r.ymax - clipped.ymax};
    r = clipped;
    return r.xmin < r.xmax && r.ymin < r.ymax;
}

}  // namespace

bool clipCopyRects(int32_t sourceWidth, int32_t sourceHeight, int32_t destinationWidth,
                   int32_t destinationHeight, SRECT& sourceRect, SPOINT destinationPoint,
                   SRECT& destinationRect) {
    if (sourceRect.isEmpty() || sourceRect.xmin >= sourceRect.xmax || sourceRect.ymin >= sourceRect.ymax) {
        return false;
    }
    WideRect source{sourceRect.xmin, sourceRect.xmax, sourceRect.ymin, sourceRect.ymax};
    WideRect target{destinationPoint.x, int64_t(destinationPoint.x) + (source.xmax - source.xmin),
                    destinationPoint.y, int64_t(destinationPoint.y) + (source.ymax - source.ymin)};
    WideRect cut;
    if (!clipWideToSize(source, sourceWidth, sourceHeight, cut)) {
        return false;
    }
    target = {target.xmin + cut.xmin, target.xmax - cut.xmax, target.ymin + cut.ymin, target.ymax - cut.ymax};
    if (!clipWideToSize(target, destinationWidth, destinationHeight, cut)) {
        return false;
    }
    source = {source.xmin + cut.xmin, source.xmax - cut.xmax, source.ymin + cut.ymin, source.ymax - cut.ymax};
    // Both now lie inside 32-bit sizes.
    sourceRect = {int32_t(source.xmin), int32_t(source.xmax), int32_t(source.ymin), int32_t(source.ymax)};
    destinationRect = {int32_t(target.xmin), int32_t(target.xmax), int32_t(target.ymin),
                       int32_t(target.ymax)};
    return true;
}
