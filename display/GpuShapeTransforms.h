// How the display list hands a shape to the GPU render interface: the
// arithmetic its curve splits need for its bounds, and a node's scale-9
// transform as the interface's grid record.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"
#include "render/gpu/interface/GpuDrawRecords.h"
#include "render/software/Scale9Transform.h"

// 1 (the wide arithmetic) for bounds reaching past the 16-bit range on any
// side, else 0.
inline uint8_t gpuSplitModeFor(const SRECT& bounds) {
    constexpr int32_t kNarrowMin = -32767;
    constexpr int32_t kNarrowLimit = 32768;
    const bool wide = bounds.xmin < kNarrowMin || bounds.ymin < kNarrowMin || bounds.xmax >= kNarrowLimit ||
                      bounds.ymax >= kNarrowLimit;
    return wide ? 1 : 0;
}

// The grid, its nine region matrices, the grid node's parent space to the
// target, and the drawn shape's coordinates to the grid node's: the
// program picks the region from the point in grid coordinates, as the
// software path does.
inline Scale9Grid gpuScale9Grid(const Scale9Transform& t) {
    Scale9Grid grid;
    grid.inner = t.grid;
    for (int i = 0; i < 9; ++i)
        grid.matrices[i] = t.regions[i];
    grid.matrices[9] = t.rootMatrix;
    grid.matrices[10] = t.toGridMatrix;
    return grid;
}
