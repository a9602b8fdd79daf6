// One zone of points of the TrueType scaler: the glyph zone that holds a
// glyph's outline and phantom points, or the twilight zone of the hinting
// programs.
#pragma once

#include <cstdint>

// One zone of points: current (26.6, 16.16 after output), scaled original
// and font-unit original coordinates.
struct PointZone {
    int32_t *x, *y, *ox, *oy, *oox, *ooy;
    uint8_t* onCurve;
    uint8_t* touch;
    uint16_t* contourStarts;
    uint16_t* contourEnds;
    int32_t contourCount;
    uint32_t pointCount;  // with the phantom points
};
