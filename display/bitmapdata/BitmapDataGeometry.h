// Script geometry as the bitmap-data natives read it: rectangles rounded to
// whole pixels and points truncated toward zero, both saturated (NaN 0).
#pragma once

#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"

namespace Nerith {
class ScriptInstance;
}

namespace PlayerScript {

// {lrint(x), lrint(x + width), lrint(y), lrint(y + height)} of a Rectangle
// (not null); ties round to even.
SRECT roundRectangleToSRECT(Nerith::ScriptInstance* rect);
// (x, y) of a Point (not null), each truncated toward zero.
SPOINT truncatePointToSPOINT(Nerith::ScriptInstance* point);

}  // namespace PlayerScript
