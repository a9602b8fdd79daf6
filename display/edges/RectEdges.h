// A rectangle as the rasterizer's edges: for bitmaps, video frames, text
// selections, the focus frame and redraw outlines.
#pragma once

#include <cstdint>

struct MATRIX;
struct REdge;
struct SRECT;
class RColor;
class RenderHost;
class SBitmapCore;

// What a bitmap's rectangle knows of the bitmap filling it: the canvas's
// anti-aliasing factor and the bitmap.
struct RectEdgeBitmap {
    int32_t aa;
    SBitmapCore* bitmap;
};

// Adds `rect` mapped by `matrix` to the front of `edgeList` as four straight
// edges bounding `colour` by the winding rule, so that rectangles of one
// colour that overlap fill their overlap too (when the edges are captured as
// outlines from SWF 9 on: the closed loop by the even-odd rule). Coordinates
// of content before SWF 13 are kept to 16 bits. An unrotated bitmap
// rectangle whose bitmap has a transparent border, or whose smoothed alpha
// bitmap is minified, grows outward to whole pixels, so that its blended
// edge pixels are not cut.
void makeRectEdges(const SRECT& rect, const MATRIX& matrix, RColor* colour, RenderHost& host, REdge** edgeList,
                   const RectEdgeBitmap* bitmap = nullptr);

// Moves the two vertical edges of a video frame's rectangle (the whole
// list) inward onto whole pixels, and its top and bottom likewise, along an
// axis where the rectangle spans more than 4 pixels of factor aa. Lists of
// any other shape are left alone.
void snapRectEdges(REdge* edgeList, int32_t aa);
