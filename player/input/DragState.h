// DragState: the mouse drag of a display node, kept by the player: the node
// dragged, the pointer position at the last step (twips of the view), the
// rectangle its origin stays in (twips of its parent; unconstrained: all
// 0x7FFFFFF) and whether its origin is locked to the pointer. The node
// under the dragged one (its drop target) is kept after the drag ends.
// The player holds it in its own (root) memory.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"
#include "memory/GCMember.h"

class SObject;

struct DragState {
    static constexpr int32_t kUnconstrained = 0x7FFFFFF;

    TXgc::GCMember<SObject> target;
    SPOINT lastPoint{0, 0};
    SRECT rect{kUnconstrained, kUnconstrained, kUnconstrained, kUnconstrained};
    bool lockCenter = false;
    // The node dragged last and what lay under it at its last step.
    TXgc::GCMember<SObject> dropOwner;
    TXgc::GCMember<SObject> dropTarget;

    bool constrained() const { return rect.xmin != kUnconstrained; }
};
