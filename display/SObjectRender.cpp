// The render pass over display nodes: each visible child's transform and
// blend group, then the node itself when it meets the dirty area, then its
// children. Clip brackets are not drawn yet: a child with a clip depth
// draws nothing and the siblings it would mask draw unclipped.
#include "content/SCharacter.h"
#include "display/NodeCacheSurface.h"
#include "display/NodeRenderCache.h"
#include "display/NodeScale9.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "render/software/Rasterizer.h"
#include "render/software/Scale9Transform.h"
#include "render/software/TransformRecord.h"

namespace {

constexpr uint8_t kNormalBlend = 1;

bool drawsShapesUnderAGrid(const SCharacter* character) {
    return character != nullptr &&
           (character->kind() == SCharacter::kShape || character->kind() == SCharacter::kMorphShape);
}

}  // namespace

void SObject::renderChild(Rasterizer& rasterizer, const TransformRecord& parent,
                          const Scale9Transform* scale9, const SRECT* parentGridBounds) {
    if ((m_flags & (kVisible | kIsMask)) != kVisible)
        return;
    TransformRecord state(parent.matrix.form());
    state.copyFrom(parent, nullptr);
    const SObjectAuxiliaryData& data = aux();
    state.concatInPlace(m_matrix, &data.colorTransform);
    Scale9Transform storage;
    const Scale9Transform* grid = scale9ForNode(*this, parent.matrix, storage, scale9);

    // A blend group of its own, while the stack has room; deeper groups
    // draw into the enclosing one.
    BlendLayerStack& layers = state.layerStack;
    const uint8_t mode = data.blendMode;
    if ((layers.count > 0 || mode > kNormalBlend) && layers.count < BlendLayerStack::kMaxLevels) {
        const int level = layers.count;
        rasterizer.markLayer(layers);
        layers.blendModes[level] = mode;
        layers.shaders[level] = nullptr;
        if (m_firstChild != nullptr && mode > kNormalBlend && state.colorTransform.hasTerms()) {
            // The group is composited through the transform once; what it
            // holds draws untransformed.
            layers.setTransform(level, state.colorTransform, nullptr);
            state.colorTransform = ColorTransform();
        } else {
            layers.releaseTransform(level);
        }
        layers.count = uint8_t(level + 1);
    }
    update(rasterizer, state, grid, parentGridBounds);
}

void SObject::update(Rasterizer& rasterizer, const TransformRecord& state, const Scale9Transform* scale9,
                     const SRECT* parentGridBounds) {
    // A cached node draws as its bitmap; a background goes under the node.
    if (m_cacheSurface != nullptr && m_cacheSurface->draw(*this, rasterizer, state, scale9))
        return;
    bool toDraw = !m_bounds.isEmpty() && rasterizer.intersectsDirty(m_bounds);
    // A shape under a grid is laid out by the grid's bounds, not its own.
    if (!toDraw && parentGridBounds != nullptr && drawsShapesUnderAGrid(m_character))
        toDraw = rasterizer.intersectsDirty(*parentGridBounds);
    if (toDraw) {
        const ColorTransform& colour = state.colorTransform;
        if (colour.alphaMultiplier != 0 || colour.alphaOffset != 0) {
            draw(state, scale9, false, false);
            if (m_renderCache != nullptr && m_renderCache->edges.edges != nullptr && aux().clipDepth == 0)
                rasterizer.addShape(m_renderCache->edges.edges, m_renderCache->edges.colours,
                                    state.layerStack.count > 0 ? &state.layerStack : nullptr);
        }
        // Drawn also when wholly transparent: its area is on screen.
        setFlag(kDrawn, true);
    }
    // The node's own grid, where it applies, lays its shape children out.
    SRECT gridBounds;
    const SRECT* childGridBounds = nullptr;
    if (scale9 != nullptr && !aux().scale9Grid.isEmpty() && m_firstChild != nullptr) {
        gridBounds = Scale9Transform::mapRect(*scale9, scale9ContentBounds(*this));
        childGridBounds = &gridBounds;
    }
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
        // A clip layer masks nothing yet and shows nothing itself.
        if (child->aux().clipDepth != 0)
            continue;
        child->renderChild(rasterizer, state, scale9, childGridBounds);
    }
}
