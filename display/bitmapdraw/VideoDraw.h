// The drawing of video nodes: the frame an embedded video stream should show
// (its ratio) decoded into the node's pixel source, from the nearest
// keyframe or on from the last frame decoded, then the picture drawn as a
// clamped, unsmoothed bitmap fill over the video's rectangle, its edges
// snapped inward to whole pixels.
#pragma once

class SObject;
struct TransformRecord;

struct VideoDraw {
    static void draw(SObject& node, const TransformRecord& state, bool forHitTest);
};
