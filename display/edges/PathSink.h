// PathSink: where the vector-geometry path of the drawing API sends a
// drawing's paths and triangles instead of building rasterizer edges.
// Points are path (twip) space, rounded to whole twips.
#pragma once

#include <cstdint>

class PathSink {
public:
    virtual ~PathSink() = default;
    // Starts the fill (with its argument) of the segments that follow;
    // fill 0 with argument 1 ends it.
    virtual void selectFill(const void* fill, uintptr_t argument) = 0;
    // The line style later segments are stroked with; 0: none.
    virtual void setStroke(const void* lineStyle) = 0;
    virtual void moveTo(int32_t x, int32_t y) = 0;
    virtual void lineTo(int32_t x, int32_t y) = 0;
    virtual void curveTo(int32_t controlX, int32_t controlY, int32_t anchorX, int32_t anchorY) = 0;
};
