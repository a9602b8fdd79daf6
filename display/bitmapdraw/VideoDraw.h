// The drawing of video nodes: the frame an embedded video stream should show
// (its ratio) decoded into the node's pixel source, from the nearest
// keyframe or on from the last frame decoded, then the picture drawn as a
// clamped, unsmoothed bitmap fill over the video's rectangle, its edges
// snapped inward to whole pixels.
#pragma once

class GLRenderInterface;
class SBitmapCore;
class SObject;
struct GpuDrawState;
struct TransformRecord;

struct VideoDraw {
    // The picture the node shows now, its pending frames decoded first;
    // null while it has none to show.
    static SBitmapCore* currentPicture(SObject& node);
    static void draw(SObject& node, const TransformRecord& state, bool forHitTest);
    // The picture over the video's rectangle through the GPU render
    // interface (BitmapDrawGpu.cpp), clamped and unsmoothed; its edges are
    // not snapped.
    static void drawGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state);
};
