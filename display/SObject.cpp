#include "display/SObject.h"

#include <cstring>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/SObjectChildIndex.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/filters/FilterList.h"
#include "display/geometry/FloatGeometry.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "vm/objects/ScriptInstance.h"

SObject* SObject::create(TXgc::GC* gc) {
    return new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize) SObject();
}

SObject::SObject() : m_bounds(SRECT::empty()) {
    m_matrix.setIdentity(MatrixForm::Float);
}

// Only the counted surface (not collected) and the counted script link
// (released as from a dying holder) are let go here: the collected objects
// the node links to may die in the same sweep.
SObject::~SObject() {
    freeRenderCache();
    delete m_filters;
    delete m_cacheSurface;
    delete m_graphics;
    delete m_perspective;
    setOwnBitmapUse(nullptr);
    releaseVideoCodec();
}

void SObject::setOwnBitmapUse(std::unique_ptr<BitmapDataUse> use) {
    if (m_ownBitmapUse)
        m_ownBitmapUse->release();
    m_ownBitmapUse = std::move(use);
}

FilterList& SObject::ensureFilters() {
    if (m_filters == nullptr)
        m_filters = new FilterList();
    ensureCacheSurface();
    return *m_filters;
}

void SObject::setFilters(const FilterList* list) {
    if (list == nullptr && m_filters == nullptr)
        return;
    FilterList& own = ensureFilters();
    if (list != nullptr)
        own.assign(*list);
    else
        own.clear();
    m_cacheSurface->filtersChanged();
    setDirty(kNeedsRedraw);
}

void SObject::setName(const char* name) {
    if (name == nullptr || *name == 0) {
        m_name = nullptr;
        return;
    }
    const size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(TXgc::GCBase::of(this)->alloc(length + 1, TXgc::gcFlagZero));
    std::memcpy(copy, name, length);
    m_name = copy;
}

void SObject::setCharacter(SCharacter* character) {
    m_character = character;
    m_characterKind = character != nullptr ? int32_t(character->kind()) : -1;
}

void SObject::setThread(ScriptThread* thread) {
    m_thread = thread;
    const ScriptPlayer* content = thread != nullptr ? thread->scriptPlayer() : nullptr;
    setFlag(kScriptVersion3, content != nullptr && content->isScriptVersion3());
}

int SObject::swfVersion() const {
    if (m_thread.get() == nullptr)
        return kUnownedSwfVersion;
    const ScriptPlayer* content = m_thread->scriptPlayer();
    return content != nullptr ? content->getSwfVersion() : 0;
}

// ---- The tree ----

void SObject::addChild(SObject* child) {
    linkChildAfter(nullptr, child);
}

// A node that joins or leaves a stage may bring or take styled text fields:
// the stage's pointer hover looks for them again. It also changes what lies
// under the pointer, and a node that left takes its change marks with it,
// out of the root's sight: the pointer's hit cache is forgotten here.
void SObject::noteStageChildrenChanged() const {
    if (DisplayList* list = getDisplayList()) {
        list->noteStyledFieldsMayHaveChanged();
        list->invalidateHitCache();
    }
}

void SObject::setDepth(int32_t depth) {
    m_depth = depth;
    if (SObject* parent = m_parent)
        parent->m_placementHint = nullptr;
}

void SObject::linkChildAfter(SObject* previous, SObject* child) {
    noteStageChildrenChanged();
    m_placementHint = nullptr;
    child->m_parent = this;
    if (previous == nullptr) {
        child->m_nextSibling = m_firstChild.get();
        m_firstChild = child;
    } else {
        child->m_nextSibling = previous->m_nextSibling.get();
        previous->m_nextSibling = child;
    }
    // A count that is known follows every link, whoever links: script
    // reads it without listing the children.
    if (!child->hasFlag(kHiddenFromChildList) && (m_childCount != 0 || !hasFlag(kChildIndexStale)))
        m_childCount++;
    setFlag(kChildIndexStale, true);
    child->invalidateClippedSiblings();
    // 3D nodes placed under a 3D ancestor go through its transform.
    if (SObject* above = transform3D() != nullptr ? this : find3DAncestor())
        child->update3DSurfaces(above);
}

SObject* SObject::childBefore(const SObject* child) const {
    SObject* previous = nullptr;
    for (SObject* node = m_firstChild; node != nullptr; node = node->m_nextSibling) {
        if (node == child)
            return previous;
        previous = node;
    }
    return nullptr;
}

bool SObject::removeFromParent() {
    SObject* parent = m_parent;
    if (parent == nullptr)
        return false;
    parent->noteStageChildrenChanged();
    invalidateClippedSiblings();
    if (parent->m_placementHint.get() == this)
        parent->m_placementHint = nullptr;
    if (parent->m_firstChild.get() == this) {
        parent->m_firstChild = m_nextSibling.get();
    } else {
        SObject* previous = parent->childBefore(this);
        if (previous == nullptr)
            return false;
        previous->m_nextSibling = m_nextSibling.get();
    }
    m_parent = nullptr;
    m_nextSibling = nullptr;
    if (!hasFlag(kHiddenFromChildList) && parent->m_childCount > 0)
        parent->m_childCount--;
    parent->setFlag(kChildIndexStale, true);
    parent->markEnclosingCachesStale();
    return true;
}

SObject* SObject::detachChildList() {
    noteStageChildrenChanged();
    SObject* first = m_firstChild;
    m_firstChild = nullptr;
    m_placementHint = nullptr;
    m_childCount = 0;
    setFlag(kChildIndexStale, true);
    return first;
}

bool SObject::removeAllChildren() {
    noteStageChildrenChanged();
    m_placementHint = nullptr;
    DisplayList* list = getDisplayList();
    SObject* child = m_firstChild;
    m_firstChild = nullptr;
    SObject* lastKept = nullptr;
    bool kept = false;
    while (child != nullptr) {
        SObject* next = child->m_nextSibling;
        child->m_nextSibling = nullptr;
        const bool keptBelow = child->removeAllChildren();
        // Its area and whatever it kept below are repainted.
        child->invalidateArea();
        if (list != nullptr)
            list->forgetFocusIn(child);
        // A sprite whose unload handlers run stays until they have run, and
        // so does every sprite after it; an edit-text node stays for what it
        // keeps.
        bool keep = false;
        const int32_t kind = child->characterKind();
        if (kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite) {
            const bool waits = list != nullptr && list->dispatchUnload(child);
            keep = kept || keptBelow || waits;
        } else if (kind == SCharacter::kEditText) {
            keep = keptBelow;
        }
        if (keep) {
            if (lastKept != nullptr)
                lastKept->m_nextSibling = child;
            else
                m_firstChild = child;
            lastKept = child;
            kept = true;
        } else {
            // The collector frees it once nothing (its script object, a
            // release list) reaches it any more.
            child->m_parent = nullptr;
        }
        child = next;
    }
    if (m_childIndex.get() != nullptr)
        m_childIndex->children.clear();
    m_childCount = 0;
    setFlag(kChildIndexStale, true);
    markEnclosingCachesStale();
    return kept;
}

bool SObject::isDescendantOf(const SObject* ancestor) const {
    for (const SObject* node = this; node != nullptr; node = node->m_parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

void SObject::rebuildChildIndex() {
    if (m_childIndex.get() == nullptr)
        m_childIndex = SObjectChildIndex::create(TXgc::GCBase::gcOf(this));
    TXgc::GCList<SObject>& children = m_childIndex->children;
    children.clear();
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
        if (!child->hasFlag(kHiddenFromChildList))
            children.add(child);
    }
    m_childCount = int32_t(children.length());
    setFlag(kChildIndexStale, false);
}

void SObject::invalidateChildIndex() {
    setFlag(kChildIndexStale, true);
    m_childCount = 0;
}

int32_t SObject::indexedChildCount() const {
    if (hasFlag(kChildIndexStale) || m_childIndex.get() == nullptr)
        return -1;
    return int32_t(m_childIndex->children.length());
}

SObject* SObject::childAt(int32_t index) const {
    if (index < 0)
        return nullptr;
    if (index < indexedChildCount())
        return m_childIndex->children.get(uint32_t(index));
    // Walking counts the children script sees.
    SObject* child = m_firstChild;
    for (int32_t i = 0; child != nullptr; child = child->m_nextSibling) {
        if (child->hasFlag(kHiddenFromChildList))
            continue;
        if (i++ == index)
            return child;
    }
    return nullptr;
}

void SObject::appendToChildIndex(SObject* child) {
    m_childIndex->children.add(child);
}

DisplayList* SObject::getDisplayList() const {
    const SObject* top = this;
    while (top->m_parent.get() != nullptr)
        top = top->m_parent;
    return top->m_displayList;
}

// ---- Invalidation ----

uint32_t SObject::setDirty(uint32_t bits) {
    if (RasterTarget* surface = m_renderSurface.get())
        surface->needsRedraw = true;
    m_flags |= bits;
    invalidateAncestors();
    m_flags |= bits;
    return m_flags;
}

void SObject::invalidateAncestors() {
    for (SObject* node = this; node != nullptr; node = node->m_parent) {
        if (node->hasFlag(kDescendantChanged))
            return;
        if (node != this)
            node->setFlag(kDescendantChanged, true);
    }
}

void SObject::invalidateArea() {
    if (hasFlag(kDrawn) && m_renderSurface.get() != nullptr)
        m_renderSurface->addDirtyRect(m_bounds, true);
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling)
        child->invalidateArea();
}

// The dirty pass sees only the layer's own bounds change, but outside them
// the covered siblings were cut (or are now) and nothing else repaints there.
void SObject::invalidateClippedSiblings() {
    const int32_t clipDepth = aux().clipDepth;
    if (clipDepth == 0 || m_parent.get() == nullptr)
        return;
    for (SObject* sibling = m_nextSibling; sibling != nullptr && sibling->depth() <= clipDepth;
         sibling = sibling->m_nextSibling)
        sibling->invalidateArea();
}

// ---- Destruction ----

void SObject::destroy() {
    freeRenderCache();
    if (m_cacheSurface != nullptr)
        m_cacheSurface->releaseCanvas();
    unlinkMaskPartner();
    // The display node of a timeline (not a content's root) takes the
    // timeline with it, and the sprites below take theirs: their nodes
    // leave the tree with this one, and nothing would show what their
    // timelines go on placing.
    stopSubtreeTimelines();
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling)
        child->m_parent = nullptr;
    m_firstChild = nullptr;
    m_placementHint = nullptr;
    if (m_parent.get() != nullptr)
        removeFromParent();
    m_aux = nullptr;
    m_childIndex = nullptr;
    setCharacter(nullptr);
    m_thread = nullptr;
    m_name = nullptr;
    m_scriptObject = nullptr;
    m_renderSurface.reset(nullptr);
    setOwnBitmapUse(nullptr);
    releaseVideoCodec();
}

void SObject::stopSubtreeTimelines() {
    ScriptThread* thread = m_thread;
    if (thread != nullptr && thread->rootNode() == this && thread != thread->scriptPlayer()) {
        thread->stopStreamSound();
        thread->setRootNode(nullptr);
        if (thread->player() != nullptr)
            thread->player()->forgetTimeline(thread);
    }
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling)
        child->stopSubtreeTimelines();
}

// ---- Placement ----

void SObject::getGlobalMatrix(MATRIX& out) const {
    out = m_matrix;
    for (const SObject* node = m_parent; node != nullptr; node = node->m_parent) {
        MATRIX parent = node->m_matrix;
        MATRIX::concat(out, parent, out);
    }
}

SPOINT SObject::localToGlobal(SPOINT local) const {
    MATRIX global;
    getGlobalMatrix(global);
    SPOINT out;
    global.transformPoint(local, out);
    return out;
}

void SObject::globalToLocal(float& x, float& y) const {
    MATRIX global;
    getGlobalMatrix(global);
    MATRIX inverse;
    if (global.invert(inverse, MatrixForm::Float) == 0)
        return;
    if (!inverse.isFloat)
        inverse.toFloat();
    FloatPoint point{x, y};
    inverse.transformFloatPoint(point, point);
    x = point.x;
    y = point.y;
}
