// The direct drawing of bitmap nodes: a bitmap shown one pixel per pixel at
// a whole-pixel position, with no colour transform, blend group, clip or
// mask, is copied straight into the canvas the render pass paints instead
// of being queued as a bitmap-filled shape. An opaque bitmap covering the
// whole painted area makes everything queued below it moot.
#pragma once

class RColor;
class Rasterizer;
class SObject;
struct TransformRecord;

// True when the node was drawn (or has nothing to draw); false when the
// caller must draw it the general way. What the rasterizer queued below
// the node is painted first, or dropped when the bitmap hides it all.
bool drawBitmapDirect(SObject& node, Rasterizer& rasterizer, const TransformRecord& state, RColor* clip);
