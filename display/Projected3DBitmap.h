// Projected3DBitmap: a 3D node's flat bitmap as the polygon it shows as on
// the surface drawn into, for a pass that draws the bitmap itself (gpu
// mode): where the bitmap is drawn flat, the polygon, and the perspective
// mapping from the surface's pixels back to the bitmap's texels, the same
// the cpu mode's perspective fill samples through.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "display/geometry/PolygonProjection.h"
#include "display/geometry/Rect.h"
#include "render/software/kernels/PerspectiveSpans.h"

struct Projected3DBitmap {
    // The flat bitmap's pixel rectangle (its size is the bitmap's) and the
    // node's twips to its sub-pixels.
    SRECT pixels;
    MATRIX surfaceMatrix;
    // The bitmap pixels the polygon shows ({0, width, 0, height}, or the
    // filters' reach around them).
    SRECT area;
    // The polygon's corners in the target's sub-pixels, rounded as the cpu
    // mode's edges are.
    float polygon[kProjectedPolygonMax][2];
    uint32_t vertexCount;
    // Target pixels (x, y, 1) to U, V, W: U / W and V / W are 16.16 texels
    // of the area, whose corner is texel 0 and whose far edges are its
    // last texels; texel centres lie on whole positions.
    PerspectiveMapping mapping;
};
