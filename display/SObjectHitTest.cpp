// The hit tests over a display tree: which node takes the pointer (the
// mouse or touch target), whether a point hits a subtree, a node's own
// content or a mask layer. Geometry comes from the draw step: a node builds
// its edges for a hit test and the rasterizer's point-in-shape test decides.
// Bitmap caches are not mapped; a 3D node is hit where the point meets its
// plane.
#include "content/ButtonRecordReader.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/Camera3DSpace.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/SimpleButtonObject.h"
#include "display/TouchSearch.h"
#include "memory/GCList.h"
#include "render/software/REdge.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"

namespace {

using PlayerScript::DisplayObject;

bool holds(const SRECT& rect, SPOINT point) {
    return !rect.isEmpty() && point.x >= rect.xmin && point.x <= rect.xmax && point.y >= rect.ymin &&
           point.y <= rect.ymax;
}

// The script object's flag, true for a node without one.
bool scriptFlag(const SObject* node, uint32_t flag) {
    const auto* object = node != nullptr ? static_cast<DisplayObject*>(node->scriptObject()) : nullptr;
    return object == nullptr || (object->flags() & flag) != 0;
}

// The parent's and the display root's mouseChildren let the node take the
// pointer.
bool childrenAllowed(const SObject* node) {
    const SObject* parent = node->parent();
    if (parent != nullptr && !scriptFlag(parent, DisplayObject::kMouseChildren))
        return false;
    const SObject* root = node;
    while (root->parent() != nullptr)
        root = root->parent();
    return root == node || scriptFlag(root, DisplayObject::kMouseChildren);
}

// A mask layer of its siblings: placed with a clip depth.
bool isClipLayer(const SObject* node) {
    return node->aux().clipDepth != 0;
}

// The first sibling after the mask that it does not cover.
SObject* pastClipLayer(SObject* mask) {
    const int32_t clipDepth = mask->aux().clipDepth;
    SObject* next = mask->nextSibling();
    while (next != nullptr && next->depth() <= clipDepth)
        next = next->nextSibling();
    return next;
}

// The matrix from the node's coordinates to the stage surface's sub-pixels.
void surfaceMatrixOf(const SObject* node, MATRIX& out) {
    out = node->matrix();
    for (const SObject* up = node->parent(); up != nullptr; up = up->parent()) {
        MATRIX upper = up->matrix();
        MATRIX::concat(out, upper, out);
    }
    if (DisplayList* list = node->getDisplayList()) {
        MATRIX stage = list->getDisplayMatrix();
        MATRIX::concat(out, stage, out);
    }
}

// The matrix from a node's coordinates to the frame a hit test's point is
// in above `node`: the display surface, or inside a 3D node the plane of
// the nearest one (its own twips, its content under its content matrix).
// False when `of` lies outside that 3D node.
bool frameMatrixOf(const SObject* node, const SObject* of, MATRIX& out) {
    const SObject* plane = node->find3DAncestor();
    if (plane == nullptr) {
        surfaceMatrixOf(of, out);
        return true;
    }
    out.setIdentity(MatrixForm::Float);
    for (const SObject* up = of; up != nullptr; up = up->parent()) {
        if (up == plane) {
            MATRIX content = plane->contentMatrix();
            MATRIX::concat(out, content, out);
            return true;
        }
        MATRIX upper = up->matrix();
        MATRIX::concat(out, upper, out);
    }
    return false;
}

// The point lies inside the node's script mask, or the node has none.
bool insideScriptMask(SObject* node, SPOINT point) {
    if (node->hasFlag(SObject::kIsMask))
        return true;
    SObject* mask = node->maskPartner();
    if (mask == nullptr)
        return true;
    MATRIX parent;
    parent.setIdentity(MatrixForm::Float);
    if (SObject* maskParent = mask->parent()) {
        // A mask outside the 3D node the point lies on cannot cover it.
        if (!frameMatrixOf(node, maskParent, parent))
            return false;
    }
    return mask->hitTestMask(parent, point);
}

// Edges with a first colour and no second crossed by the ray from the
// point, counted by direction, over the node and its children.
void windMask(SObject* node, const MATRIX& parent, SPOINT point, int32_t& winding) {
    MATRIX transform = node->matrix();
    MATRIX upper = parent;
    MATRIX::concat(transform, upper, transform);
    TransformRecord state(transform.form());
    state.matrix = transform;
    node->freeRenderCache();
    node->draw(state, nullptr, true, true);
    if (NodeRenderCache* cache = node->renderCache()) {
        for (REdge* edge = cache->edges.edges; edge != nullptr; edge = edge->next) {
            const SCURVE& c = edge->curve;
            if (edge->colour1 == nullptr || edge->colour2 != nullptr)
                continue;
            const int32_t top = c.anchor1.y < c.anchor2.y ? c.anchor1.y : c.anchor2.y;
            const int32_t bottom = c.anchor1.y < c.anchor2.y ? c.anchor2.y : c.anchor1.y;
            if (point.y < top || point.y >= bottom || c.rayCrossings(point, 0) == 0)
                continue;
            winding += edge->dir < 0 ? -1 : 1;
        }
    }
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        windMask(child, transform, point, winding);
}

// Tests the children in display order (later ones lie on top and win):
// with `findTargets` as mouse targets, else as hit subtrees.
void searchChildren(SObject* node, SObject*& target, const MATRIX& transform, SPOINT point,
                    TouchSearch* search, bool findTargets) {
    SObject* child = node->firstChild();
    while (child != nullptr) {
        if (isClipLayer(child)) {
            // Outside the mask, the siblings it covers are not tested.
            child = child->hitTestMask(transform, point) ? child->nextSibling() : pastClipLayer(child);
            continue;
        }
        if (findTargets)
            child->findMouseTarget(target, transform, point, search);
        else
            child->hitTestSubtree(target, transform, point, search, false);
        child = child->nextSibling();
    }
}

// The node's own test with a touch candidate: a hit makes the node the
// target, and the candidate competes in the search.
template <class Test>
void offerOwnTest(SObject* node, SObject*& target, SPOINT point, TouchSearch* search, Test&& test) {
    TouchCandidate candidate(search != nullptr ? search->point : point, search != nullptr ? search->radius : 0);
    if (test(search != nullptr ? &candidate : nullptr))
        target = node;
    if (search != nullptr)
        search->offer(node, candidate);
}

// The matrix a node's content is hit-tested under: its own after the
// parent's, moved by the scroll offset under a scroll rectangle. False when
// the point lies outside the scroll clip: nothing of the node can be hit.
bool scrolledTransform(const SObject& node, const MATRIX& parent, SPOINT point, MATRIX& out) {
    MATRIX own = node.matrix();
    MATRIX upper = parent;
    MATRIX::concat(own, upper, out);
    if (node.scrollRect() == nullptr)
        return true;
    if (!node.insideScrollClip(out, point))
        return false;
    MATRIX content = node.contentMatrix();
    MATRIX::concat(content, upper, out);
    return true;
}

// A 3D node is hit where the point meets its plane: the point becomes the
// node's own twips there, and its transform its content matrix alone (a 3D
// node's 2D matrix is the identity); its scroll clip lies on that plane.
// False when the point meets no plane or falls outside the clip.
bool placeOnPlane3D(SObject& node, SPOINT& point, MATRIX& transform) {
    SPOINT local;
    if (!hitPointOnPlane3D(node, point, local))
        return false;
    point = local;
    transform = node.contentMatrix();
    MATRIX own;
    own.setIdentity(MatrixForm::Float);
    return node.insideScrollClip(own, point);
}

// The point and the matrix the node's content is hit-tested under (see
// the two above); false when nothing of the node can be hit there.
bool placeForHitTest(SObject& node, const MATRIX& parent, SPOINT& point, MATRIX& transform) {
    if (node.transform3D() != nullptr)
        return placeOnPlane3D(node, point, transform);
    return scrolledTransform(node, parent, point, transform);
}

}  // namespace

bool SObject::getTrackAsMenu() const {
    const SCharacter* character = m_character;
    const bool definition =
        m_characterKind == SCharacter::kButton && character != nullptr && character->trackAsMenu != 0;
    return legacyFlag(kTrackAsMenu, definition);
}

bool SObject::hasMouseHandlers() const {
    // Press, release, release outside, roll-over, roll-out, drag-over,
    // drag-out and key press.
    constexpr uint32_t kButtonClipEvents = 0x3FC00;
    if (m_characterKind != SCharacter::kSprite && m_characterKind != SCharacter::kEngineSprite)
        return false;
    return m_scriptObject == nullptr && (m_clipEvents & kButtonClipEvents) != 0;
}

bool SObject::hitTestButtonRecords(const MATRIX& transform, SPOINT point, TouchCandidate* candidate) {
    SCharacter* character = m_character;
    ScriptPlayer* content = character != nullptr ? character->movie() : nullptr;
    DisplayList* list = getDisplayList();
    if (content == nullptr || list == nullptr)
        return false;
    ButtonRecordReader reader(*character, content->cachedSwfVersion());
    ButtonRecord record;
    while (reader.next(record) == ButtonRecordReader::kRecord) {
        if ((record.flags & ButtonRecord::kHitTest) == 0)
            continue;
        SCharacter* shown = content->findCharacter(record.characterId);
        if (shown == nullptr)
            continue;
        // The hit area is no child: a node of its own stands in for it.
        SObject* probe = list->placeObject(nullptr, placeInfoOf(record, shown, m_depth));
        if (probe == nullptr)
            continue;
        MATRIX placed = record.matrix;
        MATRIX upper = transform;
        MATRIX::concat(placed, upper, placed);
        if (probe->hitTestNode(placed, point, candidate))
            return true;
    }
    return false;
}

bool SObject::isInsideButton() const {
    const SObject* parent = m_parent;
    if (parent == nullptr)
        return false;
    return parent->characterKind() == SCharacter::kButton ||
           PlayerScript::SimpleButtonObject::of(const_cast<SObject*>(parent)) != nullptr;
}

bool SObject::hitTestMask(const MATRIX& parent, SPOINT point) {
    int32_t winding = 0;
    windMask(this, parent, point, winding);
    return winding != 0;
}

bool SObject::hitTestNode(const MATRIX& transform, SPOINT point, TouchCandidate* candidate) {
    SRECT local;
    localBounds(true, local);
    if (local.isEmpty())
        return false;
    if (m_characterKind == SCharacter::kEditText) {
        MATRIX inverse;
        if (transform.invert(inverse, transform.form()) == 0)
            return false;
        SPOINT at;
        inverse.transformPoint(point, at);
        if (holds(local, at))
            return true;
        if (candidate != nullptr && touchTargetContains(inverse, candidate->radius, at, local)) {
            SPOINT nearest = nearestPoint(local, at), mapped;
            transform.transformPoint(nearest, mapped);
            candidate->offerPoint(mapped);
        }
        return false;
    }
    SRECT device;
    transform.transformRect(local, device);
    MATRIX unit;
    unit.setIdentity(MatrixForm::Fixed);
    const bool inBounds = holds(device, point);
    if (!inBounds && (candidate == nullptr || !touchTargetContains(unit, candidate->radius, point, device)))
        return false;
    // Edges cached for painting may have been built for another place.
    TransformRecord state(transform.form());
    state.matrix = transform;
    freeRenderCache();
    draw(state, nullptr, true, false);
    NodeRenderCache* cache = m_renderCache;
    if (cache == nullptr)
        return false;
    const bool hit = inBounds && Rasterizer::hitTest(cache->edges.edges, cache->edges.colours, point);
    if (candidate != nullptr) {
        SPOINT nearest;
        if (nearestEdgeEndpoint(cache->edges.edges, point, nearest))
            candidate->offerPoint(nearest);
    }
    return hit;
}

bool SObject::hitTestSubtree(SObject*& hit, const MATRIX& parent, SPOINT point, TouchSearch* search,
                             bool force) {
    if ((!hasFlag(kVisible) && !force) || !m_hitTestable)
        return false;
    if (!insideScriptMask(this, point))
        return false;
    MATRIX transform;
    if (!placeForHitTest(*this, parent, point, transform))
        return false;
    bool any = false;
    TouchCandidate candidate(search != nullptr ? search->point : point,
                             search != nullptr ? search->radius : 0);
    if (hitTestNode(transform, point, search != nullptr ? &candidate : nullptr)) {
        hit = this;
        any = true;
    }
    if (search != nullptr)
        search->offer(this, candidate);
    SObject* found = nullptr;
    searchChildren(this, found, transform, point, search, false);
    if (found != nullptr) {
        hit = found;
        any = true;
    }
    return any;
}

void SObject::collectHits(const MATRIX& parent, SPOINT point, TXgc::GCList<SObject>& out) {
    if (!hasFlag(kVisible) || !m_hitTestable || !insideScriptMask(this, point))
        return;
    MATRIX transform;
    if (!placeForHitTest(*this, parent, point, transform))
        return;
    if (hitTestNode(transform, point, nullptr))
        out.add(this);
    for (SObject* child = firstChild(); child != nullptr; child = child->nextSibling())
        child->collectHits(transform, point, out);
}

void SObject::findMouseTarget(SObject*& target, const MATRIX& parent, SPOINT point, TouchSearch* search) {
    if (!hasFlag(kVisible) || !m_hitTestable)
        return;
    if (!insideScriptMask(this, point))
        return;
    MATRIX transform;
    if (!placeForHitTest(*this, parent, point, transform))
        return;
    const int32_t kind = m_characterKind;

    if (kind == SCharacter::kEditText) {
        if (!scriptFlag(this, DisplayObject::kMouseEnabled) || !childrenAllowed(this) || isInsideButton())
            return;
        offerOwnTest(this, target, point, search,
                     [&](TouchCandidate* candidate) { return hitTestNode(transform, point, candidate); });
        return;
    }

    if (kind == SCharacter::kButton) {
        if (!scriptFlag(this, DisplayObject::kMouseEnabled) || !childrenAllowed(this))
            return;
        auto* button = PlayerScript::SimpleButtonObject::of(this);
        if (button == nullptr && !hasFlag(kScriptVersion3)) {
            offerOwnTest(this, target, point, search, [&](TouchCandidate* candidate) {
                return hitTestButtonRecords(transform, point, candidate);
            });
            return;
        }
        SObject* hitState = button != nullptr ? button->hitStateNode() : nullptr;
        if (hitState == nullptr)
            return;
        // The hit state is no child: it is tested where the button is.
        TouchSearch own = search != nullptr ? *search : TouchSearch{};
        SObject* hit = nullptr;
        if (hitState->hitTestSubtree(hit, transform, point, search != nullptr ? &own : nullptr, true))
            target = this;
        if (search != nullptr) {
            if (own.bestNode != nullptr && own.bestNode != search->bestNode)
                own.bestNode = this;
            search->merge(own);
        }
        return;
    }

    if (!SCharacter::isSpriteKind(kind))
        return;  // shapes and the like take the pointer for their sprite
    if (!childrenAllowed(this) || isInsideButton())
        return;
    const bool isStageRoot = m_parent == nullptr;
    if (scriptFlag(this, DisplayObject::kMouseChildren)) {
        // The children's candidates stay when none of them is hit: a small
        // target beside the point still competes with this sprite.
        TouchSearch own = search != nullptr ? *search : TouchSearch{};
        SObject* childTarget = nullptr;
        searchChildren(this, childTarget, transform, point, search != nullptr ? &own : nullptr, true);
        if (search != nullptr)
            *search = own;
        if (childTarget != nullptr) {
            target = childTarget;
            return;
        }
    }
    // The stage itself is never the target, nor a loaded movie's root.
    if (isStageRoot || kind == SCharacter::kEngineSprite || !scriptFlag(this, DisplayObject::kMouseEnabled))
        return;
    // The sprite's own test offers every candidate of its subtree as
    // itself; it counts them all, the children's search among them.
    TouchSearch own = search != nullptr ? *search : TouchSearch{};
    const int32_t before = search != nullptr ? search->candidates : 0;
    if (search != nullptr)
        own.clear();
    SObject* hit = nullptr;
    if (hitTestSubtree(hit, parent, point, search != nullptr ? &own : nullptr, false))
        target = this;
    if (search != nullptr) {
        const int32_t counted = before + own.candidates;
        if (own.bestNode != nullptr && own.bestDistance < search->bestDistance) {
            own.bestNode = this;
            if (own.firstTarget == nullptr)
                own.firstTarget = this;
            search->merge(own);
        }
        if (counted > search->candidates)
            search->candidates = counted;
    }
}
