// A timeline going back to an earlier frame rebuilds its children from the
// first frame. Rebuilding from scratch would destroy and recreate every
// child and lose the state of those that are the same object in both
// frames (a sprite's own playhead, its script object), so the old children
// wait on a hold chain while the replay places into an empty list, and the
// two lists are then merged depth by depth.
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "render/software/ColorTransform.h"

namespace {

// Depths from here up belong to no timeline: a rewind keeps their nodes.
constexpr int32_t kFirstDynamicDepth = 0x4000;

float floatElement(const MATRIX& m, const MATRIX::Element& e) {
    return m.isFloat ? e.real : float(e.fixed) / 65536.0f;
}

bool sameElement(const MATRIX& a, const MATRIX::Element& ea, const MATRIX& b, const MATRIX::Element& eb) {
    if (a.isFloat == b.isFloat)
        return a.isFloat ? ea.real == eb.real : ea.fixed == eb.fixed;
    return floatElement(a, ea) == floatElement(b, eb);
}

bool isTimelineSprite(int32_t kind) {
    return kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite;
}

// Whether the held node stands for the replayed one at its depth.
bool keepsHeldNode(const SObject* held, const SObject* placed) {
    const SObjectAuxiliaryData& h = held->aux();
    const SObjectAuxiliaryData& p = placed->aux();
    const bool sameInit = held->hasFlag(SObject::kEngineInit) == placed->hasFlag(SObject::kEngineInit);
    if (h.ratio != p.ratio || !sameInit)
        return false;
    const int32_t kind = held->characterKind();
    if (held->character() != placed->character() || h.clipDepth != p.clipDepth)
        return isTimelineSprite(kind) && isTimelineSprite(placed->characterKind());
    if (kind == SCharacter::kSprite)
        return true;
    if (held->swfVersion() >= 6 &&
        (kind == SCharacter::kButton || kind == SCharacter::kEditText || kind == SCharacter::kVideoStream))
        return true;
    return DisplayList::placementEqual(held->matrix(), placed->matrix(), h.colorTransform, p.colorTransform) &&
           !(placed->hasFlag(SObject::kPlacedVisibility) &&
             held->hasFlag(SObject::kVisible) != placed->hasFlag(SObject::kVisible));
}

// The kept node takes the replayed node's placement, unless script moved it.
void takePlacement(SObject* held, const SObject* placed) {
    const SObjectAuxiliaryData& h = held->aux();
    const SObjectAuxiliaryData& p = placed->aux();
    const bool changed =
        !DisplayList::placementEqual(held->matrix(), placed->matrix(), h.colorTransform, p.colorTransform) ||
        (placed->hasFlag(SObject::kPlacedVisibility) &&
         held->hasFlag(SObject::kVisible) != placed->hasFlag(SObject::kVisible));
    const bool scriptControlled = held->hasFlag(SObject::kScriptControlled);
    if (changed && !scriptControlled) {
        held->setDirty(SObject::kNeedsRedraw);
        if (placed->hasFlag(SObject::kPlacedVisibility))
            held->setFlag(SObject::kVisible, placed->hasFlag(SObject::kVisible));
        held->setMatrix(placed->matrix());
        held->setColorTransform(p.colorTransform);
    }
    if (!(scriptControlled && held->swfVersion() > 8)) {
        if (h.blendMode != p.blendMode) {
            held->setBlendMode(p.blendMode);
            held->setDirty(SObject::kNeedsRedraw);
        }
        if (held->getCacheAsBitmap() != placed->getCacheAsBitmap())
            held->setCacheAsBitmap(placed->getCacheAsBitmap());
    }
}

}  // namespace

bool DisplayList::placementEqual(const MATRIX& a, const MATRIX& b, const ColorTransform& ca,
                                 const ColorTransform& cb) {
    return sameElement(a, a.a, b, b.a) && sameElement(a, a.b, b, b.b) && sameElement(a, a.c, b, b.c) &&
           sameElement(a, a.d, b, b.d) && a.tx == b.tx && a.ty == b.ty && sameColorTerms(ca, cb);
}

void DisplayList::repointTracker(SObject* from, SObject* to) {
    for (ButtonTracker& tracker : m_trackers) {
        const TXgc::GCWeakRef* held = tracker.object;
        if (held != nullptr && held->getAs<SObject>() == from) {
            tracker.object = TXgc::GCBase::of(this)->getWeakRef(to);
            return;
        }
    }
}

SObject* DisplayList::beginRewind(SObject* parent) {
    return parent != nullptr ? parent->detachChildList() : nullptr;
}

void DisplayList::endRewind(SObject* parent, SObject* held) {
    if (parent == nullptr)
        return;
    m_mergeDepth++;
    // The cursor stands after `previous` in the new list (null: at its
    // start); `atStart` until something was passed or put there.
    SObject* previous = nullptr;
    bool atStart = true;
    // A held node that goes is linked in front first, so that its removal
    // unlinks it as any child, at once.
    auto removeHeld = [&](SObject* node) {
        parent->linkChildAfter(nullptr, node);
        removeAtDepth(node);
    };
    while (held != nullptr) {
        SObject* node = held;
        SObject* placed = previous != nullptr ? previous->nextSibling() : parent->firstChild();
        if (node->depth() == SObject::kScriptDepth && placed != nullptr) {
            held = node->nextSibling();
            parent->linkChildAfter(atStart ? previous : placed, node);
            atStart = false;
        } else if (placed == nullptr || node->depth() < placed->depth()) {
            held = node->nextSibling();
            if (node->depth() >= kFirstDynamicDepth) {
                parent->linkChildAfter(previous, node);
                atStart = false;
            } else {
                removeHeld(node);
            }
        } else if (placed->depth() < node->depth()) {
            // New in this frame.
            initClip(placed);
            previous = placed;
            atStart = false;
        } else if (keepsHeldNode(node, placed)) {
            held = node->nextSibling();
            takePlacement(node, placed);
            repointTracker(placed, node);
            m_rewinding = true;
            removeAtDepth(placed);
            m_rewinding = false;
            parent->linkChildAfter(previous, node);
            atStart = false;
        } else {
            held = node->nextSibling();
            initClip(placed);
            previous = placed;
            atStart = false;
            removeHeld(node);
        }
    }
    for (SObject* placed = previous != nullptr ? previous->nextSibling() : parent->firstChild(); placed != nullptr;
         placed = placed->nextSibling())
        initClip(placed);
    parent->setFlag(SObject::kChildIndexStale, true);
    parent->setChildCount(0);
    m_mergeDepth--;
}
