// The dirty pass: new device bounds for what changed, and the areas a
// frame must repaint. A mask shows nothing itself but decides where what
// it masks shows: a mask's subtree repaints its areas even where it is
// hidden.
#include "display/NodeCacheSurface.h"
#include "display/NodeRenderCache.h"
#include "display/NodeScale9.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticText.h"
#include "content/SCharacter.h"
#include "render/software/Scale9Transform.h"

void SObject::updateDirty(const MATRIX& parentMatrix, const Scale9Transform* scale9, bool parentChanged,
                          bool parentVisible, const DirtyCacheChain* caches, bool underMask,
                          const SRECT* scrollClip) {
    MATRIX own = m_matrix;
    MATRIX above = parentMatrix;
    MATRIX placed;
    MATRIX::concat(own, above, placed);
    // The node's drawing and children move by the scroll offset, and
    // nothing below shows outside the scroll clip.
    MATRIX matrix = placed;
    SRECT innerClip;
    const SRECT* childClip = scrollClip;
    if (scrollRect() != nullptr) {
        MATRIX content = contentMatrix();
        MATRIX::concat(content, above, matrix);
        scrollClipBounds(placed, innerClip);
        if (scrollClip != nullptr)
            srectIntersect(innerClip, innerClip, *scrollClip);
        childClip = &innerClip;
    }
    Scale9Transform storage;
    const Scale9Transform* grid = scale9ForNode(*this, parentMatrix, storage, scale9);
    const bool changed = parentChanged || hasFlag(kNeedsRedraw);
    const bool isMask = hasFlag(kIsMask) || aux().clipDepth != 0;
    const bool inMask = underMask || isMask;
    const bool visible = parentVisible && (hasFlag(kVisible) || inMask);
    if (changed) {
        RasterTarget* surface = m_renderSurface.get();
        if (hasFlag(kDrawn) && surface != nullptr) {
            surface->addDirtyRect(m_bounds, true);
            if (caches != nullptr)
                caches->noteArea(m_bounds);
        }
        setFlag(kDrawn, false);
        // The geometry was built in device space: a shape's edges that a
        // move shifts follow the node, the rest is built again.
        if (m_renderCache == nullptr || !m_renderCache->follow(matrix))
            freeRenderCache();
        SRECT device = SRECT::empty();
        if (grid != nullptr) {
            SRECT local;
            localBounds(true, local);
            if (!local.isEmpty())
                device = Scale9Transform::mapRect(*grid, local);
            // Highlights reach past the text's own bounds.
            if (m_character != nullptr && m_character->kind() == SCharacter::kStaticText)
                StaticText::addSelectionBounds(*this, matrix, device);
        } else if (transform3D() != nullptr) {
            // A 3D node covers its projection.
            device = m_cacheSurface->projectedBounds(*this, matrix);
        } else {
            calcBounds(matrix, device);
        }
        // A mask shapes what it masks wherever it lies.
        if (childClip != nullptr && !underMask && !isMask && !device.isEmpty())
            srectIntersect(device, device, *childClip);
        if (device.isEmpty() || device.xmin >= device.xmax || device.ymin >= device.ymax)
            device.setEmpty();
        m_bounds = device;
        if (visible && surface != nullptr && !device.isEmpty()) {
            surface->addDirtyRect(device, true);
            if (caches != nullptr)
                caches->noteArea(device);
        }
    }
    if (m_cacheSurface != nullptr)
        m_cacheSurface->noteChanges(*this, placed, changed, hasFlag(kNeedsRedraw),
                                    hasFlag(kDescendantChanged), visible, m_renderSurface.get());
    if (changed || hasFlag(kDescendantChanged)) {
        // A caching node takes the areas of what changed below it, while it
        // did not change itself.
        DirtyCacheChain inner{m_cacheSurface, !changed, caches};
        const DirtyCacheChain* below =
            m_cacheSurface != nullptr && m_cacheSurface->caches() ? &inner : caches;
        for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling)
            child->updateDirty(matrix, grid, changed, visible, below, inMask, childClip);
    }
    m_flags &= ~(kNeedsRedraw | kDescendantChanged);
}
