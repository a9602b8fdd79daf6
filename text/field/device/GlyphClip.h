// Clipping a text field's glyph edges to its view. The rasterizer has no
// clip layers, so the edges themselves are cut: parts above or below the
// rectangle are dropped, and parts beside it run along its side instead.
// Every row inside the rectangle then fills exactly as before, by any fill
// rule, and nothing fills outside it.
//
// A turned or skewed view is a parallelogram: the rows above and below it
// go as for a rectangle, then each slanted side clips in turn, the parts
// beyond it moved along their rows onto it (their rows keep as many
// crossings, now at the side).
#pragma once

#include "display/geometry/Rect.h"

class EdgeAllocator;
struct MATRIX;
struct REdge;

// Cuts the edges from the head of `list` up to (not including) `stop`;
// the rectangle is in the edges' sub-pixels. Records of dropped parts go
// back to the allocator; a part that finds no record is dropped.
void clipEdgesToRect(REdge** list, REdge* stop, const SRECT& clip, EdgeAllocator& allocator);

// The view rectangle (field coordinates) through the matrix to the edges'
// sub-pixels: the rectangle cut above for an upright matrix, the sides of
// the parallelogram otherwise. The edges must form closed outlines. A view
// the matrix flattens shows nothing.
void clipEdgesToView(REdge** list, REdge* stop, const SRECT& view, const MATRIX& toTarget,
                     EdgeAllocator& allocator);
