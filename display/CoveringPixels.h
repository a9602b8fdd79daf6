// The pixels a rectangle of sub-pixels touches: its edges rounded outward
// to whole pixels of the anti-alias factor.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"
#include "player/util/IntegerClamps.h"

inline SRECT coveringPixels(const SRECT& subpixels, int32_t factor) {
    return SRECT{int32_t(floorDivide(subpixels.xmin, factor)), int32_t(-floorDivide(-int64_t(subpixels.xmax), factor)),
                 int32_t(floorDivide(subpixels.ymin, factor)), int32_t(-floorDivide(-int64_t(subpixels.ymax), factor))};
}
