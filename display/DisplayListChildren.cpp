// The children script changes: insertion at an index and removal, with the
// display events they send.
#include "display/DisplayEvents.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerErrorIds.h"
#include "render/software/RasterTarget.h"
#include "vm/core/Toplevel.h"
#include "vm/objects/ScriptInstance.h"

namespace {

// The child after which position `index` starts (null: in front); an
// index past the end appends.
SObject* childBeforeIndex(SObject* parent, int32_t index) {
    if (index <= 0)
        return nullptr;
    if (SObject* previous = parent->childAt(index - 1))
        return previous;
    SObject* last = parent->firstChild();
    while (last != nullptr && last->nextSibling() != nullptr)
        last = last->nextSibling();
    return last;
}

// Moves the subtree's listener counts off one stage's totals (sign -1) or
// onto them (sign 1).
void moveListenerCounters(CorePlayer* player, SObject* node, DisplayList* list, int32_t sign) {
    if (list == nullptr)
        return;
    int32_t touch = 0, gesture = 0;
    sumListenerCounters(player, node, touch, gesture);
    list->touchListenerCount() += sign * touch;
    list->gestureListenerCount() += sign * gesture;
}

}  // namespace

void DisplayList::attachSubtree(SObject* node) {
    SObject* parent = node->parent();
    node->setRenderSurface(parent != nullptr ? parent->renderSurface() : nullptr);
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        attachSubtree(child);
}

void DisplayList::insertChildAt(SObject* node, SObject* parent, int32_t index, bool dispatch) {
    if (node == nullptr || parent == nullptr)
        return;
    SObject* oldParent = node->parent();
    bool sendRemoved = false;
    if (oldParent != nullptr) {
        sendRemoved = oldParent != parent && dispatch;
        if (sendRemoved && node->scriptObject() != nullptr) {
            sendRemovedEvents(m_player, node);
            if (m_player->contentError())
                return;
        }
        // A "removed" listener may have moved or removed the node: what
        // counts is where it is now.
        oldParent = node->parent();
    }
    DisplayList* const newList = parent->getDisplayList();
    DisplayList* const oldList = oldParent != nullptr ? oldParent->getDisplayList() : nullptr;
    const bool changesStage = oldParent == nullptr || oldList != newList;
    if (oldParent != nullptr) {
        if (!node->removeFromParent()) {
            m_player->setContentError();
            return;
        }
        node->invalidateArea();
        if (changesStage)
            moveListenerCounters(m_player, node, oldList, -1);
    }
    SObject* previous = childBeforeIndex(parent, index);
    const bool indexValid = parent->indexedChildCount() >= 0 && parent->childCount() != 0;
    parent->linkChildAfter(previous, node);
    node->setFlag(SObject::kOrphan, false);
    node->setDepth(SObject::kScriptDepth);
    attachSubtree(node);
    if (changesStage)
        moveListenerCounters(m_player, node, newList, 1);
    node->setDirty(SObject::kNeedsRedraw);
    node->setFlag(SObject::kScriptControlled | SObject::kDepthChangedByScript, true);
    // A child appended to a valid index keeps it valid.
    if (node->nextSibling() == nullptr && indexValid && !node->hasFlag(SObject::kHiddenFromChildList)) {
        parent->appendToChildIndex(node);
        parent->setFlag(SObject::kChildIndexStale, false);
    }
    parent->invalidateAncestors();
    parent->setFlag(SObject::kDescendantChanged, true);
    if (node->scriptObject() != nullptr && dispatch && (oldParent == nullptr || sendRemoved)) {
        if (newList != nullptr)
            registerStageListeners(m_player, node);
        sendAddedEvents(m_player, node);
    }
}

bool DisplayList::removeLegacyMovieNode(SObject* node, ScriptThread* timeline) {
    SObject* parent = node->parent();
    if (parent == nullptr || node->thread() != timeline || !node->removeFromParent())
        return false;
    parent->invalidateChildIndex();
    node->setFlag(SObject::kOrphan, true);
    return true;
}

void DisplayList::removeObject(SObject* node, bool dispatch) {
    if (node == nullptr || node->parent() == nullptr)
        return;
    if (node->hasFlag(SObject::kRemoving)) {
        // Only script reaches a removal that is running (from a listener of
        // the node's own "removed"): the error goes to that script.
        Nerith::ScriptInstance* object = node->scriptObject();
        if (object == nullptr)
            return;
        object->toplevel()->throwError(PlayerScript::kErrorEventDispatchRecursion);
    }
    node->setFlag(SObject::kRemoving, true);
    if (dispatch && node->scriptObject() != nullptr)
        sendRemovedEvents(m_player, node);
    SObject* parent = node->parent();
    DisplayList* const oldList = parent != nullptr ? parent->getDisplayList() : nullptr;
    if (parent == nullptr || !node->removeFromParent()) {
        node->setFlag(SObject::kRemoving, false);
        return;
    }
    node->setDirty(SObject::kNeedsRedraw);
    node->setDepth(SObject::kScriptDepth);
    node->setFlag(SObject::kScriptControlled, true);
    // The area is the surface's the node drew into.
    node->invalidateArea();
    node->setFlag(SObject::kOrphan, true);
    attachSubtree(node);
    if (oldList != nullptr)
        oldList->forgetFocusIn(node);
    moveListenerCounters(m_player, node, oldList, -1);
    node->setFlag(SObject::kRemoving, false);
}
