#include <algorithm>

#include "display/geometry/ColorAlpha.h"
#include "render/bitmap/ops/BitmapPixelOps.h"

PixelBox colorBoundsRect(const BitmapPixels& bitmap, uint32_t mask, uint32_t color, bool findColor) {
    PixelBox box;
    if (!bitmap.hasPixels()) {
        return box;
    }
    if (bitmap.transparent) {
        color = multiplyColorByAlpha(color | 0xFF000000u, color >> 24);
    } else {
        mask |= 0xFF000000u;
        color |= 0xFF000000u;
    }
    auto matches = [&](int32_t x, int32_t y) { return ((bitmap.at(x, y) & mask) == color) == findColor; };
    // The first match from the top, then the last from the bottom; the side
    // columns are searched only between those rows.
    int32_t top = -1, topX = 0;
    for (int32_t y = 0; y < bitmap.height && top < 0; y++) {
        for (int32_t x = 0; x < bitmap.width; x++) {
            if (matches(x, y)) {
                top = y;
                topX = x;
                break;
            }
        }
    }
    if (top < 0) {
        return box;
    }
    int32_t bottom = top, bottomX = topX;
    for (int32_t y = bitmap.height - 1; y > top; y--) {
        bool found = false;
        for (int32_t x = bitmap.width - 1; x >= 0; x--) {
            if (matches(x, y)) {
                bottom = y;
                bottomX = x;
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
    }
    auto columnMatches = [&](int32_t x) {
        for (int32_t y = top; y <= bottom; y++) {
            if (matches(x, y)) {
                return true;
            }
        }
        return false;
    };
    // The two matches found bound the column searches.
    int32_t left = std::min(topX, bottomX);
    for (int32_t x = 0; x < left; x++) {
        if (columnMatches(x)) {
            left = x;
            break;
        }
    }
    int32_t right = std::max(topX, bottomX);
    for (int32_t x = bitmap.width - 1; x > right; x--) {
        if (columnMatches(x)) {
            right = x;
            break;
        }
    }
    box = {left, top, right - left + 1, bottom - top + 1};
    return box;
}
