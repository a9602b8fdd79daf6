// ClipRect: whether the clips in force over a node are plain axis-aligned
// rectangles, and which rectangle they leave. Clip colours of the render
// pass chain from the innermost clip outwards (RColor::clipLink); each is
// owned by a mask: the script mask of a node on the way to the root, or a
// clip layer of the timeline before it. A mask is rectangular when every
// shape of its subtree is one rectangle (two straight vertical edges) and
// they nest into one.
#pragma once

#include "display/geometry/Rect.h"

class RColor;
class SObject;

namespace ClipRect {

// True when every clip of the chain starting at `clip` (none: true) is a
// rectangle. With `out`, their intersection in pixels is stored there (an
// empty `out` on entry takes the first), and an empty intersection gives
// false. Clip layers of the timeline own a clip only with
// searchTimelineMasks; without it a chain holding one is not rectangular.
bool isRectangular(SObject& node, const RColor* clip, SRECT* out, bool searchTimelineMasks);

// Walks the mask's subtree in child order, uniting every shape's rectangle
// into `rect` (sub-pixels); false as soon as a shape is not one rectangle.
// `isRect` tells whether the union is itself one of them, the largest
// containing the others.
bool rectOfMask(SObject& maskNode, bool& isRect, SRECT& rect);

// Grows `rect` (sub-pixels) by the hull of every edge the mask's subtree
// last rendered, so that what the mask can cover lies inside it.
void maskBounds(const SObject& maskNode, SRECT& rect);

}  // namespace ClipRect
