// The drawing of bitmap nodes (a bitmap shape showing a bitmap) through the
// rasterizer: the node's character rectangle as one quad filled by a clamped
// bitmap fill whose inverse maps canvas pixels to bitmap pixels. A bitmap
// that maps one to one onto the canvas gets a translation-only inverse;
// pixel snapping moves it onto whole pixels first.
#pragma once

#include "content/SCharacter.h"

class GLRenderInterface;
class SBitmapCore;
class SObject;
struct GpuDrawState;
struct TransformRecord;

struct BitmapDraw {
    // What a bitmap shape shows: a node with a script object its bitmap
    // data's pixels and settings; one without (legacy content) its bitmap
    // character's.
    static SBitmapCore* shownCore(const SCharacter& shape);
    static SCharacter::BitmapSettings shownSettings(const SCharacter& shape);

    // The node's edges and its one fill (a clip colour when the node is a
    // mask); a hit test builds the outline without preparing the fill.
    static void draw(SObject& node, const TransformRecord& state, bool forHitTest);
    // The same quad through the GPU render interface (BitmapDrawGpu.cpp),
    // with the state's matrix snapped as the rasterizer's fill would be.
    static void drawGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state);
};
