// Straight edges appended to an edge list outside shape records: the
// frames, fills and underlines of text fields and the quads of other
// node kinds. Points are in target sub-pixels; edges taller than the
// rasterizer steps are split like every other edge.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"

class RColor;
class RenderHost;
struct REdge;

// One straight edge bounding `colour` by the even-odd rule, pushed at the
// head of the list. A failed allocation adds nothing.
void appendLineEdge(SPOINT from, SPOINT to, RColor* colour, REdge** list, RenderHost& host);
// The same with the edge rule given; a horizontal line (which bounds no
// row) is dropped unless keepHorizontal.
void appendOutlineEdge(SPOINT from, SPOINT to, RColor* colour, uint8_t rule, bool keepHorizontal,
                       REdge** list, RenderHost& host);
// The closed polygon of `count` corners.
void appendPolygonEdges(const SPOINT* corners, int count, RColor* colour, REdge** list, RenderHost& host);
