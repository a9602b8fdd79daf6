// Depths exchanged by legacy script. A swapped node leaves the timeline's
// control (flag kScriptControlled), so the next frame's moves at its old or
// new depth do not fight the script over it.
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"

namespace {

// The first child at or above the depth, or null.
SObject* swapCandidateAt(SObject* parent, int32_t depth) {
    SObject* child = parent->firstChild();
    while (child != nullptr && child->depth() < depth)
        child = child->nextSibling();
    return child;
}

// The node takes its new depth; a sprite's own timeline keeps the same one.
void takeSwappedDepth(SObject* node, int32_t depth) {
    node->setDirty(SObject::kNeedsRedraw);
    node->setFlag(SObject::kScriptControlled | SObject::kDepthChangedByScript, true);
    node->setDepth(depth);
    if (ScriptThread* timeline = node->thread(); timeline != nullptr && timeline->rootNode() == node)
        timeline->setDepth(depth);
}

void markChildIndexStale(SObject* parent) {
    parent->setFlag(SObject::kChildIndexStale, true);
    parent->setChildCount(0);
}

// Links the node into the parent, after `previous` (null: first), and
// gives it the surface the parent's children draw into.
void relinkSwapped(SObject* parent, SObject* previous, SObject* node) {
    parent->linkChildAfter(previous, node);
    DisplayList::attachSubtree(node);
    node->setDirty(SObject::kNeedsRedraw);
}

}  // namespace

void DisplayList::swapDepths(SObject* parentA, int32_t a, SObject* parentB, int32_t b) {
    if (parentA == nullptr || parentB == nullptr || a == b)
        return;
    SObject* first = swapCandidateAt(parentA, a);
    SObject* second = swapCandidateAt(parentB, b);
    if (first == nullptr || first->depth() != a)
        return;
    if (second != nullptr && second->depth() == b) {
        // Each takes the other's place: the node before it, unless that is
        // the other node itself (neighbours), which the swap puts there.
        SObject* beforeFirst = parentA->childBefore(first);
        SObject* beforeSecond = parentB->childBefore(second);
        const bool secondRightBeforeFirst = beforeFirst == second;
        if (secondRightBeforeFirst)
            beforeFirst = first;
        if (beforeSecond == first)
            beforeSecond = second;
        takeSwappedDepth(first, b);
        takeSwappedDepth(second, a);
        first->removeFromParent();
        second->removeFromParent();
        if (secondRightBeforeFirst) {
            relinkSwapped(parentB, beforeSecond, first);
            relinkSwapped(parentA, beforeFirst, second);
        } else {
            relinkSwapped(parentA, beforeFirst, second);
            relinkSwapped(parentB, beforeSecond, first);
        }
    } else {
        takeSwappedDepth(first, b);
        first->removeFromParent();
        SObject* previous = nullptr;
        for (SObject* child = parentB->firstChild(); child != nullptr && child->depth() < b;
             child = child->nextSibling())
            previous = child;
        relinkSwapped(parentB, previous, first);
    }
    markChildIndexStale(parentA);
    markChildIndexStale(parentB);
}
