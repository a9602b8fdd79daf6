// BitmapPixels: the view the pixel operations work on: the 32-bit words
// (0xAARRGGBB, premultiplied when the bitmap is transparent) of a locked
// bitmap (a BitmapData record's pixels), addressed from the top row down
// whatever order memory holds the rows in. A view borrows the pixels; it
// never locks or frees them.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

struct BitmapPixels {
    uint32_t* first = nullptr;  // the top row
    int64_t stride = 0;         // pixels from a row to the one below; negative for bottom-up memory
    int32_t width = 0;
    int32_t height = 0;
    bool transparent = false;  // colours premultiplied; else every alpha byte is 0xFF

    bool hasPixels() const { return first && width > 0 && height > 0; }
    uint32_t* row(int32_t y) const { return first + y * stride; }
    uint32_t& at(int32_t x, int32_t y) const { return row(y)[x]; }
    bool contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // A stored word as a straight colour: unmultiplied in a transparent
    // bitmap, as it is in an opaque one.
    uint32_t straight(uint32_t stored) const;
    // What a straight colour is stored as: premultiplied by its own alpha in
    // a transparent bitmap, with alpha forced to 0xFF in an opaque one.
    uint32_t storedOf(uint32_t straightColour) const;
};

// The rectangle of the source rectangle's size placed at the destination
// point, its far sides saturated to the 32-bit range: what a
// source-to-destination operation reports as changed (before clipping).
SRECT placedCopyRect(const SRECT& sourceRect, SPOINT destinationPoint);

// Clips a source rectangle to {0, sourceWidth, 0, sourceHeight} and the
// destination rectangle of the same size at `destinationPoint` to {0,
// destinationWidth, 0, destinationHeight}, each shrunk by what the other
// lost so that both keep one size. Works in 64 bits, so a point near the
// 32-bit bounds cannot wrap. False when nothing is left.
bool clipCopyRects(int32_t sourceWidth, int32_t sourceHeight, int32_t destinationWidth,
                   int32_t destinationHeight, SRECT& sourceRect, SPOINT destinationPoint,
                   SRECT& destinationRect);
