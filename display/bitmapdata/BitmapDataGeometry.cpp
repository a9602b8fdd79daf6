#include "display/bitmapdata/BitmapDataGeometry.h"

#include <cmath>

#include "display/geom/ScriptGeometry.h"
#include "vm/numbers/MathUtils.h"

namespace PlayerScript {

namespace {

int32_t roundedEdge(double value) {
    return Nerith::saturatingDoubleToInt32(std::nearbyint(value));
}

}  // namespace

SRECT roundRectangleToSRECT(Nerith::ScriptInstance* rect) {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    scriptRectangleValues(rect, x, y, width, height);
    return SRECT{roundedEdge(x), roundedEdge(x + width), roundedEdge(y), roundedEdge(y + height)};
}

SPOINT truncatePointToSPOINT(Nerith::ScriptInstance* point) {
    double x = 0;
    double y = 0;
    scriptPointValues(point, x, y);
    return SPOINT{Nerith::saturatingDoubleToInt32(x), Nerith::saturatingDoubleToInt32(y)};
}

}  // namespace PlayerScript
