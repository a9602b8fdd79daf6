// What every filter's bounds and apply operations share: the scale a
// display object is drawn at, the box blur's extent factor per quality, and
// the parts of a rectangle outside another.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

// The factors by which the object is drawn; every length a filter has in
// pixels (blur sizes, distances) is multiplied by them.
struct FilterScale {
    double x = 1.0;
    double y = 1.0;
};

// The extent factor of `quality` box-blur passes: 0, 1.0, 2.1, 2.7, 3.1,
// 3.5, 3.8, 4.0, 4.2, 4.4, 4.6 for qualities 0 to 10, quality / 2 above.
float filterQualityFactor(int32_t quality);

// The parts of b outside a, at most four strips (left, right, top,
// bottom), into out; answers their count. When b is empty or does not touch
// a, out holds b alone.
int32_t srectSubtract(const SRECT& a, const SRECT& b, SRECT out[4]);

// The rectangle moved by (dx, dy); empty stays empty.
SRECT srectMoved(const SRECT& rect, int32_t dx, int32_t dy);
// The rectangle grown by gx on the left and right and gy on the top and
// bottom; empty stays empty.
SRECT srectGrown(const SRECT& rect, int32_t gx, int32_t gy);
