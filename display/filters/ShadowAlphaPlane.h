// The drop-shadow family's blurred alpha plane. The plane is laid out at
// the size its padding asks for, which grows with the blur even where the
// box itself stops growing (its width is capped, its passes are not); only
// the window the sampling reads is made, out of the part of the plane the
// passes can carry into it. That part is blurred exactly as the whole plane
// would be: a line is cut only where no pass reaches from the cut into the
// window, and never below the length that keeps the box its width. Rows the
// object does not cross hold the fill alone, which a box keeps unchanged,
// so they are not blurred along.
#pragma once

#include <cstdint>
#include <memory>

#include "display/geometry/Rect.h"

class Canvas;

struct ShadowAlphaPlane {
    // The plane's own size; samples outside the window are never read.
    int32_t width = 0;
    int32_t height = 0;
    // The window held, in plane positions.
    SRECT window{};
    std::unique_ptr<uint8_t[]> samples;

    // The sample at (x, y) in the window, and the ones after it in its row.
    const uint8_t* pointer(int32_t x, int32_t y) const {
        return samples.get() + size_t(y - window.ymin) * size_t(stride()) + size_t(x - window.xmin);
    }
    int32_t stride() const { return window.xmax - window.xmin; }
    int32_t at(int32_t x, int32_t y) const { return *pointer(x, y); }
    // The weighted 2 × 2 samples from (x, y), weights top-left, top-right,
    // bottom-left, bottom-right; 0 where the footprint leaves the plane.
    int32_t footprint(int32_t x, int32_t y, int32_t tl, int32_t tr, int32_t bl, int32_t br) const {
        if (x < 0 || y < 0 || x + 1 >= width || y + 1 >= height)
            return 0;
        return (at(x, y) * tl + at(x + 1, y) * tr + at(x, y + 1) * bl + at(x + 1, y + 1) * br) >> 8;
    }
};

// What the plane holds before the blur: `fill` everywhere but the object's
// part, which is the source's alpha (inverted when asked; a source without
// alpha counts as opaque).
struct ShadowPlaneFill {
    const Canvas* source;
    // The plane's origin in source positions, and the object's part of the
    // plane there.
    SPOINT origin;
    SRECT objectPart;
    bool invert;
    uint8_t fill;
};

// Makes the window `reads` (plane positions, within width × height) of the
// plane filled as `what` says and blurred by bx, then by, `passes` times
// each way (no blur when `blurs` is false). False when memory runs out.
bool makeShadowAlphaPlane(const ShadowPlaneFill& what, int32_t width, int32_t height, const SRECT& reads,
                          bool blurs, double bx, double by, int32_t passes, ShadowAlphaPlane& plane);
