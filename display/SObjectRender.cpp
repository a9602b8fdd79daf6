// The render pass over display nodes: each visible child's script mask,
// transform and blend group, then the node itself when it meets the dirty
// area, clipped by the innermost open clip layer, then its children; a
// child with a clip depth opens a clip bracket (SObjectMasks.cpp).
#include "content/SCharacter.h"
#include "display/DisplayObject.h"
#include "display/NodeCacheSurface.h"
#include "display/NodeRenderCache.h"
#include "display/NodeScale9.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticText.h"
#include "display/bitmapdraw/BitmapDirect.h"
#include "render/software/BlendModes.h"
#include "render/software/Rasterizer.h"
#include "render/software/Scale9Transform.h"
#include "render/software/SolidRects.h"
#include "render/software/TransformRecord.h"

namespace {

constexpr uint8_t kNormalBlend = 1;

bool drawsShapesUnderAGrid(const SCharacter* character) {
    return character != nullptr &&
           (character->kind() == SCharacter::kShape || character->kind() == SCharacter::kMorphShape);
}

}  // namespace

void SObject::renderChild(Rasterizer& rasterizer, const TransformRecord& parent, RColor* clip,
                          DeviceTextScope* textScope, const Scale9Transform* scale9,
                          const SRECT* parentGridBounds, RenderMode mode) {
    if ((m_flags & (kVisible | kIsMask)) != kVisible)
        return;
    // A cached mask of a cached node cuts the node's bitmap instead.
    if (SObject* mask = maskPartner();
        mask != nullptr && mode == kRenderDraw && !NodeCacheSurface::masksAsBitmap(*this, *mask))
        renderMaskObject(rasterizer, mask, clip, nullptr, &parent.matrix);
    TransformRecord state(parent.matrix.form());
    state.copyFrom(parent, nullptr);
    const SObjectAuxiliaryData& data = aux();
    state.concatInPlace(m_matrix, &data.colorTransform);
    Scale9Transform storage;
    const Scale9Transform* grid = scale9ForNode(*this, parent.matrix, storage, scale9);

    // A blend group of its own, while the stack has room; deeper groups
    // draw into the enclosing one.
    BlendLayerStack& layers = state.layerStack;
    const uint8_t blend = data.blendMode;
    if ((layers.count > 0 || blend > kNormalBlend) && layers.count < BlendLayerStack::kMaxLevels) {
        const int level = layers.count;
        rasterizer.markLayer(layers);
        layers.blendModes[level] = blend;
        layers.shaders[level] = blend == kBlendShader ? PlayerScript::blendShaderJobOf(*this) : nullptr;
        if (m_firstChild != nullptr && blend > kNormalBlend && state.colorTransform.hasTerms()) {
            // The group is composited through the transform once; what it
            // holds draws untransformed.
            layers.setTransform(level, state.colorTransform, nullptr);
            state.colorTransform = ColorTransform();
        } else {
            layers.releaseTransform(level);
        }
        layers.count = uint8_t(level + 1);
    }
    update(rasterizer, state, clip, textScope, grid, parentGridBounds, mode);
}

void SObject::update(Rasterizer& rasterizer, const TransformRecord& placed, RColor* clip,
                     DeviceTextScope* textScope, const Scale9Transform* scale9, const SRECT* parentGridBounds,
                     RenderMode mode) {
    // A cached node draws as its bitmap; a background goes under the node.
    if (mode == kRenderDraw && m_cacheSurface != nullptr &&
        m_cacheSurface->draw(*this, rasterizer, placed, clip, scale9)) {
        // A 3D node's bitmap leaves out its 3D children: they are projected
        // over it, each through its own and the node's 3D transforms.
        if (transform3D() != nullptr) {
            for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
                if (child->transform3D() != nullptr && child->aux().clipDepth == 0)
                    child->renderChild(rasterizer, placed, clip, textScope, nullptr, nullptr, mode);
            }
        }
        return;
    }
    // Under a scroll rectangle the content moves by the scroll offset and
    // is clipped to the rectangle.
    TransformRecord scrolled(placed.matrix.form());
    const bool scrolls = scrollRect() != nullptr;
    if (scrolls) {
        scrolled.copyFrom(placed, nullptr);
        const SRECT& scroll = *scrollRect();
        MATRIX offset;
        offset.setTranslation(-scroll.xmin, -scroll.ymin, placed.matrix.form());
        MATRIX above = placed.matrix;
        MATRIX::concat(offset, above, scrolled.matrix);
        if (mode == kRenderDraw)
            clip = openScrollClip(rasterizer, placed.matrix, clip);
    }
    const TransformRecord& state = scrolls ? scrolled : placed;
    bool toDraw = !m_bounds.isEmpty() && rasterizer.intersectsDirty(m_bounds);
    // A shape under a grid is laid out by the grid's bounds, not its own.
    if (!toDraw && parentGridBounds != nullptr && drawsShapesUnderAGrid(m_character))
        toDraw = rasterizer.intersectsDirty(*parentGridBounds);
    if (toDraw && mode == kRenderDraw) {
        const ColorTransform& colour = state.colorTransform;
        const uint8_t kind = m_character != nullptr ? m_character->kind() : uint8_t(SCharacter::kShape);
        // Shift-JIS static text draws with the platform's fonts where the
        // pass allows them; its glyph images are clipped as any fill.
        const bool deviceText = kind == SCharacter::kStaticText && textScope != nullptr &&
                                StaticText::drawWithDeviceFonts(*this, state, rasterizer);
        const bool leavesAlpha = colour.alphaMultiplier != 0 || colour.alphaOffset != 0;
        if (kind == SCharacter::kEditText) {
            renderEditText(rasterizer, state, clip);
        } else if (kind == SCharacter::kVideoStream &&
                   renderVideo(rasterizer, state, clip, leavesAlpha ? kVideoShown : kVideoHidden) != 0) {
            // Shown by its layer or the canvas's backing, or not at all.
        } else if (kind == SCharacter::kBitmapShape && leavesAlpha &&
                   drawBitmapDirect(*this, rasterizer, state, clip)) {
            // Copied straight into the canvas.
        } else if (deviceText || leavesAlpha) {
            if (!deviceText)
                draw(state, scale9, false, false);
            if (m_renderCache != nullptr && m_renderCache->edges.edges != nullptr &&
                (deviceText || !fillSolidRects(rasterizer, m_renderCache->edges.edges, clip, state.matrix,
                                               state.layerStack.count > 0)))
                rasterizer.addShape(m_renderCache->edges.edges, m_renderCache->edges.colours, clip,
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
    const bool flat3D = transform3D() != nullptr && m_cacheSurface->redrawing();
    for (SObject* child = m_firstChild; child != nullptr;) {
        if (flat3D && child->transform3D() != nullptr) {
            child = child->m_nextSibling;
            continue;
        }
        if (child->aux().clipDepth != 0) {
            child = child->renderClipBracket(rasterizer, state, clip, textScope, mode);
            continue;
        }
        child->renderChild(rasterizer, state, clip, textScope, scale9, childGridBounds, mode);
        child = child->m_nextSibling;
    }
}
