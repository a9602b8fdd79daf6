#include "display/ClipRect.h"

#include <algorithm>

#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "render/software/REdge.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"

namespace {

bool isVerticalLine(const REdge& edge) {
    const SCURVE& c = edge.curve;
    return c.anchor1.x == c.anchor2.x && c.control.x == c.anchor1.x;
}

bool containsRect(const SRECT& outer, const SRECT& inner) {
    return outer.xmin <= inner.xmin && inner.xmax <= outer.xmax && outer.ymin <= inner.ymin &&
           inner.ymax <= outer.ymax;
}

const REdge* edgesOf(const SObject& node) {
    const NodeRenderCache* cache = node.renderCache();
    return cache != nullptr ? cache->edges.edges : nullptr;
}

// The mask that bounds the clip colour, when it is a script mask or a
// timeline clip layer and the colour is the one it last bounded.
bool ownsClip(const SObject& candidate, const RColor* clip) {
    const bool scriptMask = candidate.maskPartner() != nullptr && candidate.hasFlag(SObject::kIsMask);
    const bool clipLayer = candidate.aux().clipDepth != 0;
    return (scriptMask || clipLayer) && candidate.maskClipColour() == clip;
}

// A clip layer placed before the node, among its siblings, bounding the clip.
SObject* clipLayerBefore(const SObject& node, const RColor* clip) {
    const SObject* parent = node.parent();
    if (parent == nullptr)
        return nullptr;
    for (SObject* sibling = parent->firstChild(); sibling != nullptr && sibling != &node;
         sibling = sibling->nextSibling()) {
        if (sibling->aux().clipDepth != 0 && sibling->maskClipColour() == clip)
            return sibling;
    }
    return nullptr;
}

// The rectangle (sub-pixels) of the mask that owns the clip, found from the
// node up; false when none owns it or it is no rectangle.
bool rectOfClip(SObject& node, const RColor* clip, bool searchTimelineMasks, SRECT& rect) {
    for (SObject* n = &node; n != nullptr; n = n->parent()) {
        SObject* candidate = n->maskPartner();
        if (candidate == nullptr && searchTimelineMasks)
            candidate = clipLayerBefore(*n, clip);
        if (candidate == nullptr || !ownsClip(*candidate, clip))
            continue;
        bool isRect = false;
        rect = SRECT::empty();
        return ClipRect::rectOfMask(*candidate, isRect, rect) && isRect;
    }
    return false;
}

// The node's target's sub-pixels per pixel; between passes, its stage's.
int antialiasFactor(const SObject& node) {
    if (const Rasterizer* target = node.getRenderTarget())
        return target->aa();
    const DisplayList* list = node.getDisplayList();
    return list != nullptr && list->camera().factor > 0 ? list->camera().factor : 1;
}

}  // namespace

bool ClipRect::isRectangular(SObject& node, const RColor* clip, SRECT* out, bool searchTimelineMasks) {
    if (clip == nullptr)
        return true;
    const int aa = antialiasFactor(node);
    for (const RColor* c = clip; c != nullptr; c = c->clipLink) {
        SRECT rect;
        if (!rectOfClip(node, c, searchTimelineMasks, rect))
            return false;
        srectDivideByScale(rect, aa);
        if (rect.isEmpty())
            return false;
        if (out != nullptr) {
            if (out->isEmpty())
                *out = rect;
            else
                srectIntersect(*out, *out, rect);
        }
    }
    return out == nullptr || !out->isEmpty();
}

bool ClipRect::rectOfMask(SObject& maskNode, bool& isRect, SRECT& rect) {
    if (const REdge* first = edgesOf(maskNode)) {
        const REdge* second = first->next;
        if (second == nullptr || second->next != nullptr || !isVerticalLine(*first) || !isVerticalLine(*second)) {
            isRect = false;
            return false;
        }
        const SRECT extent{std::min(first->curve.anchor1.x, second->curve.anchor1.x),
                           std::max(first->curve.anchor1.x, second->curve.anchor1.x),
                           std::min(first->curve.anchor1.y, first->curve.anchor2.y),
                           std::max(first->curve.anchor1.y, first->curve.anchor2.y)};
        if (rect.isEmpty()) {
            isRect = true;
        } else if (containsRect(extent, rect)) {
            isRect = true;
        } else if (!containsRect(rect, extent)) {
            isRect = false;
        }
        srectUnion(rect, extent);
    }
    for (SObject* child = maskNode.firstChild(); child != nullptr; child = child->nextSibling()) {
        if (!rectOfMask(*child, isRect, rect))
            return false;
    }
    return true;
}

void ClipRect::maskBounds(const SObject& maskNode, SRECT& rect) {
    for (const REdge* edge = edgesOf(maskNode); edge != nullptr; edge = edge->next) {
        const SRECT hull = edge->curve.hullBounds();
        srectUnion(rect, hull);
    }
    for (const SObject* child = maskNode.firstChild(); child != nullptr; child = child->nextSibling())
        maskBounds(*child, rect);
}
