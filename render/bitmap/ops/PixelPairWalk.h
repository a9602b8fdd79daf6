// The walk of the source-to-destination operations: clips the pair of
// rectangles and visits each source word with the destination word at the
// same offset, rows top-down and pixels left to right (in place, so a bitmap
// that is its own source reads what earlier pixels wrote, as it always has).
#pragma once

#include "render/bitmap/ops/BitmapPixels.h"

// False when either view has no pixels or nothing is left after clipping.
template <typename Visit>
bool walkPixelPairs(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                    const BitmapPixels& destination, Visit&& visit) {
    if (!source.hasPixels() || !destination.hasPixels()) {
        return false;
    }
    SRECT to;
    if (!clipCopyRects(source.width, source.height, destination.width, destination.height, sourceRect,
                       destinationPoint, to)) {
        return false;
    }
    const int32_t width = to.xmax - to.xmin;
    for (int32_t i = 0; i < to.ymax - to.ymin; i++) {
        const uint32_t* in = source.row(sourceRect.ymin + i) + sourceRect.xmin;
        uint32_t* out = destination.row(to.ymin + i) + to.xmin;
        for (int32_t x = 0; x < width; x++) {
            visit(in[x], out[x]);
        }
    }
    return true;
}
