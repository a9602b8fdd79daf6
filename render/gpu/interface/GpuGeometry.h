// GpuGeometry: geometry the GPU renderer built for drawing (a glyph's
// tessellated outline, say), kept by whoever caches it.
#pragma once

#include <cstddef>

class GpuGeometry {
public:
    virtual ~GpuGeometry() = default;
    // What the geometry holds, for the resource cache's budget.
    virtual size_t byteSize() const = 0;
};
