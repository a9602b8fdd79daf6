// Stem darkening of TrueType outlines: how far stems are widened at a size
// (from the weight class or the synthetic bold values), and the outward
// move of every contour point by those amounts.
#pragma once

#include <cstdint>

#include "text/engine/truetype/PointZone.h"

struct DarkeningAmounts {
    int32_t x, y;  // 16.16 pixels; 0 when darkening is off
    int32_t contrast;  // 0..128
};

// Base darkening (in 1/1000 em) of an OS/2 weight class: 50 for the light
// weights, 110 for the bold ones, 75 otherwise.
int32_t baseDarkening(int32_t weightClass);
// Synthetic bold advance and strength in font units (0 without bold).
DarkeningAmounts darkeningAmounts(int32_t base, int32_t boldAdvance, int32_t boldStrength, int32_t unitsPerEm,
                                  int32_t yPpem);
// Moves the zone's outline points (16.16) outward: x along stems, y along
// horizontal edges, diagonals by 0.7 of both; `wholeY` truncates the y
// move to whole pixels.
void darkenZone(PointZone* zone, uint32_t points, int32_t amountX, int32_t amountY, bool wholeY);
