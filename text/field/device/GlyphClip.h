// Clipping a text field's glyph edges to its view. The rasterizer has no
// clip layers, so the edges themselves are cut: parts above or below the
// rectangle are dropped, and parts beside it run along its side instead.
// Every row inside the rectangle then fills exactly as before, by any fill
// rule, and nothing fills outside it.
#pragma once

#include "display/geometry/Rect.h"

class EdgeAllocator;
struct REdge;

// Cuts the edges from the head of `list` up to (not including) `stop`;
// the rectangle is in the edges' sub-pixels. Records of dropped parts go
// back to the allocator; a part that finds no record is dropped.
void clipEdgesToRect(REdge** list, REdge* stop, const SRECT& clip, EdgeAllocator& allocator);
