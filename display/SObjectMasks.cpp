// Masks in the render pass. A timeline mask (a child placed with a clip
// depth) opens a clip bracket over the siblings after it up to that depth;
// a script mask clips the node that names it. Either becomes a clip layer
// of the rasterizer: the mask's outline bounds a clip colour, and every
// fill added while that colour is the current clip draws only inside it.
// Brackets nest: a clip layer opened inside another is gated by it too.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"

namespace {

// The clip colour a leaf mask's own geometry bounds: the one clip colour of
// its ring (the ring also keeps the fills its styles made, which no edge
// names). A mask whose records change styles makes one clip colour per
// style set; it is drawn as a subtree instead (null).
RColor* ownClipColour(const NodeRenderCache* cache) {
    if (cache == nullptr || cache->edges.edges == nullptr)
        return nullptr;
    RColor* found = nullptr;
    for (RColor* colour = cache->edges.colours; colour != nullptr; colour = colour->chainNext) {
        if (colour->fillType() != FillType::Clip)
            continue;
        if (found != nullptr)
            return nullptr;
        found = colour;
    }
    return found;
}

bool hasClipColour(const NodeRenderCache* cache) {
    if (cache == nullptr)
        return false;
    for (RColor* colour = cache->edges.colours; colour != nullptr; colour = colour->chainNext) {
        if (colour->fillType() == FillType::Clip)
            return true;
    }
    return false;
}

// A script mask's stage matrix, moved into the target `node` is drawn in.
// Inside the redraw of a caching ancestor's bitmap, the node's parent is
// drawn with `drawnParent` rather than its stage matrix: the mask moves the
// same way, by the bitmap's corner (exactly, as a whole translation) or,
// through a cacheAsBitmapMatrix, by the map from the stage into the bitmap.
void moveIntoDrawnTarget(const SObject& node, const MATRIX& drawnParent, MATRIX& maskMatrix) {
    const DisplayList* list = node.getDisplayList();
    if (list == nullptr || list->cacheRasterizer() == nullptr)
        return;  // drawn on the stage
    TransformRecord stage(drawnParent.form());
    if (!node.parentTransform(stage, false))
        return;
    const MATRIX& onStage = stage.matrix;
    if (onStage.sameLinearBits(drawnParent)) {
        const auto moved = [](int32_t value, int32_t to, int32_t from) {
            const int64_t sum = int64_t(value) + int64_t(to) - int64_t(from);
            return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        };
        maskMatrix.tx = moved(maskMatrix.tx, drawnParent.tx, onStage.tx);
        maskMatrix.ty = moved(maskMatrix.ty, drawnParent.ty, onStage.ty);
        return;
    }
    MATRIX fromStage;
    if (!onStage.invert(fromStage, MatrixForm::Float))
        return;
    MATRIX drawn = drawnParent;
    MATRIX stageToTarget;
    MATRIX::concat(fromStage, drawn, stageToTarget);
    MATRIX mask = maskMatrix;
    MATRIX::concat(mask, stageToTarget, maskMatrix);
}

}  // namespace

SObject* SObject::renderClipBracket(Rasterizer& rasterizer, const TransformRecord& parent, RColor* parentClip,
                                    DeviceTextScope* textScope, RenderMode mode) {
    const int32_t clipDepth = aux().clipDepth;
    auto afterBracket = [this, clipDepth] {
        SObject* sibling = m_nextSibling;
        while (sibling != nullptr && sibling->depth() <= clipDepth)
            sibling = sibling->m_nextSibling;
        return sibling;
    };
    RColor* clip = nullptr;
    if (mode == kRenderPrepareGeometry) {
        clip = ownClipColour(m_renderCache);
    } else if (m_firstChild != nullptr) {
        clip = parentClip;
        renderMaskObject(rasterizer, this, clip, &parent);
    } else {
        if (m_bounds.isEmpty())
            return m_nextSibling;
        // Nothing it masks can show where nothing is redrawn.
        if (!rasterizer.intersectsDirty(m_bounds))
            return afterBracket();
        TransformRecord state(parent.matrix.form());
        state.copyFrom(parent, nullptr);
        state.concatInPlace(m_matrix, &aux().colorTransform);
        draw(state, nullptr, false, false);
        clip = ownClipColour(m_renderCache);
        if (clip != nullptr) {
            m_maskClipColour = clip;
            setFlag(kDrawn, true);
            // The whole ring: the clip colour nests in the parent clip.
            rasterizer.addShape(m_renderCache->edges.edges, m_renderCache->edges.colours, parentClip, nullptr);
            rasterizer.passClipLayers().noteOutline(m_renderCache->edges.edges, m_renderCache->edges.colours,
                                                    parentClip, clip);
        } else if (hasClipColour(m_renderCache)) {
            clip = parentClip;
            renderMaskObject(rasterizer, this, clip, &parent);
        } else {
            return m_nextSibling;  // no outline: masks nothing
        }
    }
    SObject* sibling = m_nextSibling;
    while (sibling != nullptr && sibling->depth() <= clipDepth) {
        if (sibling->aux().clipDepth != 0) {
            sibling = sibling->renderClipBracket(rasterizer, parent, clip, textScope, mode);
            continue;
        }
        sibling->renderChild(rasterizer, parent, clip, textScope, nullptr, nullptr, mode);
        sibling = sibling->m_nextSibling;
    }
    return sibling;
}

void SObject::renderMaskObject(Rasterizer& rasterizer, SObject* mask, RColor*& clip,
                               const TransformRecord* transform, const MATRIX* drawnParent) {
    TransformRecord base(m_matrix.form());
    if (transform != nullptr) {
        base.copyFrom(*transform, nullptr);
    } else if (!mask->parentTransform(base, false)) {
        // A mask on no stage is placed as a child of the stage would be.
        const DisplayList* list = getDisplayList();
        if (list == nullptr)
            return;
        base.matrix = list->getDisplayMatrix();
    }
    if (transform == nullptr && drawnParent != nullptr)
        moveIntoDrawnTarget(*this, *drawnParent, base.matrix);
    RColor* layer = rasterizer.passClipLayers().newClipColour(rasterizer);
    mask->m_maskClipColour = layer;
    mask->addMaskOutline(rasterizer, base, layer);
    rasterizer.addShape(nullptr, layer, clip, nullptr);
    clip = layer;
}

void SObject::addMaskOutline(Rasterizer& rasterizer, const TransformRecord& parent, RColor* clip) {
    setFlag(kDrawn, true);
    TransformRecord state(parent.matrix.form());
    state.copyFrom(parent, nullptr);
    state.concatInPlace(m_matrix, &aux().colorTransform);
    draw(state, nullptr, false, true);
    if (m_renderCache != nullptr && m_renderCache->edges.edges != nullptr) {
        // A copy: the node's own geometry keeps its own colours, and the
        // copy lives as long as the queued pass needs it. Each shape bounds
        // a member of the mask's clip colour, which unites them.
        PassClipLayers& store = rasterizer.passClipLayers();
        if (REdge* outline = store.copyOutline(m_renderCache->edges.edges, store.newClipMember(rasterizer, clip)))
            rasterizer.addShape(outline, nullptr);
    }
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling)
        child->addMaskOutline(rasterizer, state, clip);
}

bool SObject::maskBounds(const MATRIX& parentMatrix, SRECT& out) const {
    out.setEmpty();
    if (m_cacheSurface != nullptr && m_cacheSurface->caches() && aux().clipDepth == 0)
        return false;
    MATRIX own = m_matrix;
    MATRIX above = parentMatrix;
    MATRIX placed;
    MATRIX::concat(own, above, placed);
    if (scrollRect() != nullptr) {
        scrollClipBounds(placed, out);
        return true;
    }
    SRECT local;
    localBounds(true, local);
    if (!local.isEmpty())
        placed.transformRect(local, out);
    for (const SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
        SRECT childBounds;
        if (!child->maskBounds(placed, childBounds))
            return false;
        srectUnion(out, childBounds);
    }
    return true;
}
