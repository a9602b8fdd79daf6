// The drawing of bitmap nodes (a bitmap shape showing a bitmap) through the
// rasterizer: the node's character rectangle as one quad filled by a clamped
// bitmap fill whose inverse maps canvas pixels to bitmap pixels. A bitmap
// that maps one to one onto the canvas gets a translation-only inverse;
// pixel snapping moves it onto whole pixels first.
#pragma once

class SObject;
struct TransformRecord;

struct BitmapDraw {
    // The node's edges and its one fill (a clip colour when the node is a
    // mask); a hit test builds the outline without preparing the fill.
    static void draw(SObject& node, const TransformRecord& state, bool forHitTest);
};
