// A rectangle as the rasterizer's edges: for bitmaps, video frames, text
// selections, the focus frame and redraw outlines.
#pragma once

struct MATRIX;
struct REdge;
struct SRECT;
class RColor;
class RenderHost;

// Adds `rect` mapped by `matrix` to the front of `edgeList` as four straight
// edges bounding `colour` by the winding rule, so that rectangles of one
// colour that overlap fill their overlap too.
void makeRectEdges(const SRECT& rect, const MATRIX& matrix, RColor* colour, RenderHost& host,
                   REdge** edgeList);
