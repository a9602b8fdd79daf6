// SRECT, the integer rectangle of the display and render code, and its
// operations. The x pair comes first. The empty rectangle holds 0x7FFFFFF
// (not 0x7FFFFFFF) in all four fields and is recognised by xmin alone; a
// rectangle with xmin == xmax or ymin == ymax is degenerate, not empty.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"

struct SRECT {
    static constexpr int32_t kEmpty = 0x7FFFFFF;

    int32_t xmin;
    int32_t xmax;
    int32_t ymin;
    int32_t ymax;

    static SRECT empty() { return {kEmpty, kEmpty, kEmpty, kEmpty}; }
    bool isEmpty() const { return xmin == kEmpty; }
    void setEmpty() { *this = empty(); }

    // Corner 0 is (xmin, ymax), the bottom left; then (xmax, ymax), (xmax,
    // ymin), (xmin, ymin); 4..7 are the midpoints of the bottom, right, top
    // and left sides; any other index gives the centre.
    SPOINT getCorner(int index) const;

    // Moves every side outwards by amount (inwards for a negative amount);
    // an inside-out result becomes empty, and empty stays empty.
    void expand(int32_t amount);
    // Moves every side inwards by amount, with the same rules.
    void inset(int32_t amount);
};

// The largest rectangle the display code works with: ±2^22 on both axes.
void srectSetHuge(SRECT& rect);

// Empty when either input is; else the overlap, empty when the overlap is
// inside out. Touching rectangles give a degenerate, non-empty result. out
// may be one of the inputs.
void srectIntersect(SRECT& out, const SRECT& r1, const SRECT& r2);

// Given that `from` maps onto `rect`, moves rect to where `sub` maps.
void srectMapSubRect(SRECT& rect, const SRECT& from, const SRECT& sub);

// Both empty, or every field within tolerance of the other's.
bool srectNearlyEqual(const SRECT& a, const SRECT& b, int32_t tolerance);

// Grows rect to include point; an empty rect becomes the point.
void srectUnionPoint(SRECT& rect, SPOINT point);

// Grows into to include rect (nothing for an empty rect); an empty into
// becomes rect.
void srectUnion(SRECT& into, const SRECT& rect);

// The growth step of srectUnionPoint and floatRectUnionPoint on a
// non-empty rectangle: a coordinate below the minimum lowers it, otherwise
// one above the maximum raises it.
template <typename Rect, typename Coordinate>
void growToInclude(Rect& rect, Coordinate x, Coordinate y) {
    if (x < rect.xmin) {
        rect.xmin = x;
    } else if (x > rect.xmax) {
        rect.xmax = x;
    }
    if (y < rect.ymin) {
        rect.ymin = y;
    } else if (y > rect.ymax) {
        rect.ymax = y;
    }
}
