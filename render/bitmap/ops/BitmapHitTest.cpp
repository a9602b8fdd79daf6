// hitTest of placed bitmaps. Placements are truncated script coordinates
// that may sit near the 32-bit bounds: every far side is worked out in 64
// bits.
#include <algorithm>

#include "render/bitmap/ops/BitmapPixelOps.h"

namespace {

struct PlacedArea {
    int64_t xmin, xmax, ymin, ymax;
    // Touching areas meet in a degenerate, non-empty area (which holds no
    // pixel): only an inside-out one is empty.
    bool isEmpty() const { return xmin > xmax || ymin > ymax; }
};

PlacedArea placedArea(const BitmapPixels& bitmap, SPOINT at) {
    return {at.x, int64_t(at.x) + bitmap.width, at.y, int64_t(at.y) + bitmap.height};
}

PlacedArea intersect(const PlacedArea& a, const PlacedArea& b) {
    return {std::max(a.xmin, b.xmin), std::min(a.xmax, b.xmax), std::max(a.ymin, b.ymin),
            std::min(a.ymax, b.ymax)};
}

uint32_t alphaLimit(uint32_t threshold) {
    return std::min<uint32_t>(threshold, 255) << 24;
}

// A transparent bitmap's stored pixels inside `area` (in placed
// coordinates), any of them at least `limit`.
bool anyPixelReaches(const BitmapPixels& bitmap, SPOINT at, const PlacedArea& area, uint32_t limit) {
    for (int64_t y = area.ymin; y < area.ymax; y++) {
        const uint32_t* row = bitmap.row(int32_t(y - at.y));
        for (int64_t x = area.xmin; x < area.xmax; x++) {
            if (row[x - at.x] >= limit) {
                return true;
            }
        }
    }
    return false;
}

bool hitTestArea(const BitmapPixels& bitmap, SPOINT at, uint32_t threshold, const PlacedArea& other) {
    const PlacedArea area = intersect(placedArea(bitmap, at), other);
    if (area.isEmpty()) {
        return false;
    }
    return !bitmap.transparent || anyPixelReaches(bitmap, at, area, alphaLimit(threshold));
}

}  // namespace

bool hitTestRect(const BitmapPixels& bitmap, SPOINT at, uint32_t alphaThreshold, const SRECT& rect) {
    if (rect.isEmpty() || !bitmap.hasPixels()) {
        return false;
    }
    return hitTestArea(bitmap, at, alphaThreshold, {rect.xmin, rect.xmax, rect.ymin, rect.ymax});
}

bool hitTestPoint(const BitmapPixels& bitmap, SPOINT at, uint32_t alphaThreshold, SPOINT point) {
    const int64_t x = int64_t(point.x) - at.x, y = int64_t(point.y) - at.y;
    // Both far edges count as inside.
    if (x < 0 || y < 0 || x > bitmap.width || y > bitmap.height) {
        return false;
    }
    if (!bitmap.transparent) {
        return true;
    }
    // The far edges read as 0, as getPixel32 reads outside the bitmap.
    const uint32_t pixel =
        bitmap.hasPixels() && bitmap.contains(x, y) ? bitmap.straight(bitmap.at(int32_t(x), int32_t(y))) : 0;
    return alphaLimit(alphaThreshold) < pixel;
}

bool hitTestBitmaps(const BitmapPixels& first, SPOINT firstAt, uint32_t firstThreshold,
                    const BitmapPixels& second, SPOINT secondAt, uint32_t secondThreshold) {
    const PlacedArea firstArea = placedArea(first, firstAt), secondArea = placedArea(second, secondAt);
    if (first.transparent && second.transparent) {
        const PlacedArea area = intersect(firstArea, secondArea);
        if (area.isEmpty() || !first.hasPixels() || !second.hasPixels()) {
            return false;
        }
        const uint32_t firstLimit = alphaLimit(firstThreshold), secondLimit = alphaLimit(secondThreshold);
        for (int64_t y = area.ymin; y < area.ymax; y++) {
            const uint32_t* a = first.row(int32_t(y - firstAt.y));
            const uint32_t* b = second.row(int32_t(y - secondAt.y));
            for (int64_t x = area.xmin; x < area.xmax; x++) {
                if (a[x - firstAt.x] >= firstLimit && b[x - secondAt.x] >= secondLimit) {
                    return true;
                }
            }
        }
        return false;
    }
    if (first.transparent) {
        return first.hasPixels() && hitTestArea(first, firstAt, firstThreshold, secondArea);
    }
    if (second.transparent) {
        return second.hasPixels() && hitTestArea(second, secondAt, secondThreshold, firstArea);
    }
    // Two opaque bitmaps hit when they overlap or touch.
    return firstArea.xmin <= secondArea.xmax && secondArea.xmin <= firstArea.xmax &&
           firstArea.ymin <= secondArea.ymax && secondArea.ymin <= firstArea.ymax;
}
