// Shapes made only of solid axis-aligned rectangles on a canvas with a GPU
// backing skip span painting: the backing fills them. Up to 16 rectangles,
// each a pair of vertical edges (the first spanning rows and of one
// colour, the second at another x), each rectangle its own solid colour.
#pragma once

#include "render/software/REdge.h"

class Rasterizer;
struct MATRIX;

// Fills the shape's rectangles, last to first, cut to the dirty area, the
// canvas and a clip made of rectangles, flushing what the rasterizer holds
// first. Transparent black is skipped outside a blend group. False when
// the shape is not such a one, the clip is not rectangular, a rectangle is
// clipped away or the backing refuses: the caller rasterizes the shape
// (rectangles filled stay filled).
bool fillSolidRects(Rasterizer& rasterizer, const REdge* edges, RColor* clip, const MATRIX& matrix,
                    bool inBlendGroup);
