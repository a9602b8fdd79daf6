#include "render/bitmap/ops/BitmapPixelOps.h"

namespace {

// The word compare looks at: an opaque bitmap's alpha byte counts as 0xFF.
uint32_t comparedWord(const BitmapPixels& bitmap, int32_t x, int32_t y) {
    const uint32_t word = bitmap.at(x, y);
    return bitmap.transparent ? word : word | 0xFF000000u;
}

}  // namespace

int32_t compareBitmaps(const BitmapPixels& a, const BitmapPixels& b) {
    if (a.width != b.width) {
        return kCompareWidthsDiffer;
    }
    if (a.height != b.height) {
        return kCompareHeightsDiffer;
    }
    if (!a.hasPixels() || !b.hasPixels()) {
        return kCompareEqual;
    }
    for (int32_t y = 0; y < a.height; y++) {
        for (int32_t x = 0; x < a.width; x++) {
            if (comparedWord(a, x, y) != comparedWord(b, x, y)) {
                return kCompareDifferent;
            }
        }
    }
    return kCompareEqual;
}

void writeBitmapDifference(const BitmapPixels& a, const BitmapPixels& b, const BitmapPixels& result) {
    if (!a.hasPixels() || !b.hasPixels() || !result.hasPixels() || a.width != b.width ||
        a.height != b.height || result.width != a.width || result.height != a.height) {
        return;
    }
    for (int32_t y = 0; y < a.height; y++) {
        for (int32_t x = 0; x < a.width; x++) {
            if (comparedWord(a, x, y) == comparedWord(b, x, y)) {
                continue;
            }
            const uint32_t p = a.straight(comparedWord(a, x, y));
            const uint32_t q = b.straight(comparedWord(b, x, y));
            uint32_t difference;
            if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) {
                difference = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    difference |= (((p >> shift) - (q >> shift)) & 0xFF) << shift;
                }
            } else {
                difference = (((p >> 24) - (q >> 24)) & 0xFF) << 24 | 0xFFFFFFu;
            }
            result.at(x, y) = result.storedOf(difference);
        }
    }
}
