// The render pass through the GPU render interface (gpu mode): each
// visible node's transform, its shape or morph shape read once into GPU
// geometry that the character keeps (charged to the interface's geometry
// cache, which may drop it), then its children; script masks, clip
// brackets and scroll rectangles draw their outlines into the stencil. A
// node with a blend mode is a group composited from a surface of its own;
// one too large for a surface blends each of its draws on its own, the
// mode reaching them through a stack of the nodes' modes. Static text draws its
// glyph outlines (advanced text its glyph images through the glyph atlas),
// bitmaps and videos a bitmap-filled quad, text fields are painted in
// software with their strings and glyph runs drawn over, text lines in
// software too (GpuSoftwarePaint), or as their outlines' geometry in a mask;
// a cached or filtered node is composited from a surface of its own
// (SObjectRenderGpuSurface.cpp), a 3D node drawn as its projected polygon
// (SObjectRenderGpu3D.cpp).
#include <cstdio>
#include <memory>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/CharacterShapeContent.h"
#include "display/DisplayList.h"
#include "display/GpuColorTransforms.h"
#include "display/GpuShapeTransforms.h"
#include "display/GpuSoftwarePaint.h"
#include "display/NodeCacheSurface.h"
#include "display/NodeRenderCache.h"
#include "display/NodeScale9.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticTextGpu.h"
#include "display/bitmapdraw/BitmapDraw.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/edges/DrawingGpuGeometry.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "render/gpu/shape/GPUShape.h"
#include "render/gpu/shape/GPUShapeLists.h"
#include "render/gpu/shape/GpuShapeRecords.h"
#include "render/software/TransformRecord.h"
#include "text/engine/script/TextLineDrawing.h"

namespace {

// The character's own geometry in its GPU geometry table, beside its
// glyphs (whose keys are offsets, never negative).
constexpr int32_t kGpuShapeKey = -1;
constexpr int32_t kGpuMorphShapeKey = -2;
// Normal and the unset mode draw with the default blend.
constexpr uint8_t kGpuNormalBlend = 1;
constexpr uint8_t kGpuAlphaBlend = 11;
constexpr uint8_t kGpuEraseBlend = 12;

// Reads the character's body into GPU geometry: a shape list or a morph
// list; null when its styles cannot be read.
GpuGeometry* readGpuGeometry(GLRenderInterface& ri, SCharacter& character, ScriptPlayer& movie, bool morph) {
    const SwfStreamParser& source = movie.parser();
    const int64_t end =
        std::min<int64_t>(int64_t(character.dataPosition()) + character.dataLength(), source.bufferLength());
    SwfStreamParser stream;
    stream.attachShared(source, character.dataPosition(), int32_t(end));
    CharacterShapeContent content(movie, character.id());
    ShapeParseContext context(stream, content);
    const uint16_t tag = character.tagCode();
    context.withAlpha = morph || tag == kTagDefineShape3 || tag == kTagDefineShape4;
    context.nonZeroWinding =
        !morph && movie.getSwfVersion() >= 10 && (character.shapeFlags & kShapeFlagWinding);
    const uint8_t splitMode = gpuSplitModeFor(character.bounds);
    std::unique_ptr<GpuGeometry> geometry;
    if (morph)
        geometry =
            parseGpuMorphShape(ri.morphShapeBuilder(), context, tag == kTagDefineMorphShape2, splitMode);
    else
        geometry = parseGpuShape(ri.shapeBuilder(), context, tag == kTagDefineShape4, splitMode);
    if (geometry == nullptr || stream.overrun)
        content.setContentError();
    if (geometry == nullptr)
        return nullptr;
    GpuGeometry* kept = geometry.get();
    return character.addGlyphGeometry(ri.cacheList(), morph ? kGpuMorphShapeKey : kGpuShapeKey,
                                      geometry.release())
               ? kept
               : nullptr;
}

// A shape whose outline flattens to more vertices than the gpu mode's
// 16-bit indices reach is left out of its frames: the user hears why.
void warnShapeNotDrawn(ScriptPlayer& movie, uint16_t characterId) {
    if (CorePlayer* player = movie.player())
        player->contentWarnings().add(movie.url(), "the shape of character " + std::to_string(characterId) +
                                                       " has more vertices than the gpu mode can draw (" +
                                                       std::to_string(GPUShape::kMaxVertices) +
                                                       "): it is left out");
}

// The geometry cache gave the drawing's geometry up: the render cache
// forgets and destroys it.
void forgetGpuDrawing(void* cache, GpuResource*) {
    static_cast<NodeRenderCache*>(cache)->gpuDrawing.reset();
}

}  // namespace

void SObject::renderChildGpu(GLRenderInterface& ri, const TransformRecord& parent,
                             const BlendModeStack& parentBlends, const Scale9Transform* scale9) {
    if ((m_flags & (kVisible | kIsMask)) != kVisible)
        return;
    // Alpha and erase cut into the pixels of the group they are drawn in,
    // never into the canvas: outside a group cpu mode leaves such a draw
    // out of the canvas it paints, so nothing is drawn.
    if ((aux().blendMode == kGpuAlphaBlend || aux().blendMode == kGpuEraseBlend) && parentBlends.depth == 0) {
        setFlag(kDrawn, true);
        return;
    }
    Scale9Transform storage;
    const Scale9Transform* grid = scale9ForNode(*this, parent.matrix, storage, scale9);
    TransformRecord state(parent.matrix.form());
    state.copyFrom(parent, nullptr);
    state.concatInPlace(m_matrix, &aux().colorTransform);
    BlendModeStack blends = parentBlends;
    if (aux().blendMode > kGpuNormalBlend && blends.depth < BlendModeStack::kMaxDepth) {
        blends.depth++;
        blends.layerIds[blends.depth] = 0;
        blends.modes[blends.depth] = aux().blendMode;
    }
    // A cached mask of a cached node drawn onto the stage cuts the node's
    // bitmap by its alpha; any other mask clips by its outline.
    SObject* mask = maskPartner();
    GLRenderTarget* target = ri.currentTarget();
    // A 3D node's mask clips its projection by the mask's outline.
    const bool in3D = transform3D() != nullptr;
    SObject* bitmapMask =
        mask != nullptr && !in3D && NodeCacheSurface::masksAsBitmap(*this, *mask) ? mask : nullptr;
    const auto openStencilMask = [&] {
        ri.beginMask(target->bounds);
        mask->setFlag(kDrawn, true);
        TransformRecord base(m_matrix.form());
        maskBaseTransform(*mask, state.matrix, base);
        base.concatInPlace(mask->m_matrix, nullptr);
        mask->drawGpu(ri, base, nullptr);
        ri.endMaskContent();
    };
    bool stencilMask = mask != nullptr && bitmapMask == nullptr && target != nullptr;
    if (stencilMask)
        openStencilMask();
    // Under a grid the node is drawn directly, as in cpu mode: a bitmap
    // of it would not stretch by regions.
    const bool underGrid = grid != nullptr || !aux().scale9Grid.isEmpty();
    if (in3D) {
        render3DGpu(ri, state, blends);
    } else if (underGrid || !renderSurfaceGpu(ri, state, blends, bitmapMask)) {
        // Drawn directly, a bitmap mask clips by its outline after all.
        if (bitmapMask != nullptr && target != nullptr) {
            openStencilMask();
            stencilMask = true;
        }
        renderContentGpu(ri, state, blends, grid);
    }
    if (stencilMask)
        ri.popMask();
}

void SObject::maskBaseTransform(SObject& mask, const MATRIX& drawn, TransformRecord& base) const {
    if (!mask.parentTransform(base, false)) {
        const DisplayList* list = getDisplayList();
        if (list != nullptr)
            base.matrix = list->getDisplayMatrix();
    }
    // Surfaces only move what they hold: the offset between this node as
    // drawn and on the stage moves its mask the same way.
    TransformRecord onStage(m_matrix.form());
    if (parentTransform(onStage, false)) {
        onStage.concatInPlace(m_matrix, nullptr);
        base.matrix.tx += drawn.tx - onStage.matrix.tx;
        base.matrix.ty += drawn.ty - onStage.matrix.ty;
    }
}

void SObject::renderContentGpu(GLRenderInterface& ri, const TransformRecord& placed, const BlendModeStack& blends,
                               const Scale9Transform* scale9) {
    // Under a scroll rectangle the content moves by the scroll offset and
    // the rectangle's outline masks it.
    const SRECT* scroll = scrollRect();
    GLRenderTarget* target = ri.currentTarget();
    TransformRecord scrolled(placed.matrix.form());
    if (scroll != nullptr) {
        scrolled.copyFrom(placed, nullptr);
        MATRIX offset;
        offset.setTranslation(-scroll->xmin, -scroll->ymin, placed.matrix.form());
        MATRIX above = placed.matrix;
        MATRIX::concat(offset, above, scrolled.matrix);
        if (target != nullptr) {
            ri.beginMask(target->bounds);
            SolidColorFill outline;
            GpuDrawState area{};
            area.matrix = placed.matrix;
            if (ri.setupFill(area, nullptr, 0, outline, nullptr, 1, nullptr))
                ri.fillRect(0, 0, float(scroll->xmax - scroll->xmin), float(scroll->ymax - scroll->ymin));
            ri.endMaskContent();
        }
    }
    const TransformRecord& state = scroll != nullptr ? scrolled : placed;
    const ColorTransform& colour = state.colorTransform;
    if (colour.alphaMultiplier != 0 || colour.alphaOffset != 0)
        drawGpu(ri, state, blends.depth > 0 ? &blends : nullptr, scale9);
    setFlag(kDrawn, true);
    // Drawn flat, a 3D node leaves out its 3D children: they are projected
    // over it.
    const bool flat3D = transform3D() != nullptr && m_cacheSurface->redrawing();
    for (SObject* child = m_firstChild; child != nullptr;) {
        if (flat3D && child->transform3D() != nullptr) {
            child = child->m_nextSibling;
            continue;
        }
        if (child->aux().clipDepth != 0) {
            child = child->renderClipBracketGpu(ri, state, blends);
            continue;
        }
        child->renderChildGpu(ri, state, blends, scale9);
        child = child->m_nextSibling;
    }
    if (scroll != nullptr && target != nullptr)
        ri.popMask();
}

SObject* SObject::renderClipBracketGpu(GLRenderInterface& ri, const TransformRecord& parent,
                                       const BlendModeStack& blends) {
    const int32_t clipDepth = aux().clipDepth;
    GLRenderTarget* target = ri.currentTarget();
    if (target == nullptr)
        return m_nextSibling;
    TransformRecord state(parent.matrix.form());
    state.copyFrom(parent, nullptr);
    state.concatInPlace(m_matrix, &aux().colorTransform);
    ri.beginMask(target->bounds);
    setFlag(kDrawn, true);
    drawGpu(ri, state, nullptr);
    ri.endMaskContent();
    SObject* sibling = m_nextSibling;
    while (sibling != nullptr && sibling->depth() <= clipDepth) {
        if (sibling->aux().clipDepth != 0) {
            sibling = sibling->renderClipBracketGpu(ri, parent, blends);
            continue;
        }
        sibling->renderChildGpu(ri, parent, blends);
        sibling = sibling->m_nextSibling;
    }
    ri.popMask();
    return sibling;
}

void SObject::drawGpu(GLRenderInterface& ri, const TransformRecord& state, const BlendModeStack* blends,
                      const Scale9Transform* scale9) {
    SCharacter* character = m_character;
    ScriptPlayer* movie = character ? character->movie() : nullptr;
    if (movie == nullptr || movie->status() != 0)
        return;
    const uint8_t kind = character->kind();
    const bool morph = kind == SCharacter::kMorphShape;
    GpuDrawState draw{};
    draw.matrix = state.matrix;
    draw.colorTransform = gpuColorTransform(state.colorTransform);
    draw.blendStack = blends;
    if (kind == SCharacter::kStaticText) {
        StaticText::drawGpu(*this, ri, draw);
        return;
    }
    if (kind == SCharacter::kBitmapShape) {
        BitmapDraw::drawGpu(*this, ri, draw);
        return;
    }
    if (kind == SCharacter::kVideoStream) {
        VideoDraw::drawGpu(*this, ri, draw);
        return;
    }
    if (kind == SCharacter::kEditText) {
        DisplayList* list = getDisplayList();
        GpuSoftwarePaint* paint = list != nullptr ? list->gpuSoftwarePaint() : nullptr;
        // A mask's stencil takes outlines only: a text field masks nothing.
        if (paint != nullptr && !ri.isDrawingMask() && !list->hidesTextFields())
            paint->drawEditText(*this, ri, state, blends);
        return;
    }
    if (hasFlag(kTextLine)) {
        // Painted as the cpu mode paints it; a mask's stencil takes the
        // outlines' geometry.
        DisplayList* list = getDisplayList();
        GpuSoftwarePaint* paint = list != nullptr ? list->gpuSoftwarePaint() : nullptr;
        if (ri.isDrawingMask() || paint == nullptr || !paint->drawTextLine(*this, ri, state, blends))
            PlayerScript::drawTextLineGlyphsGpu(*this, ri, draw);
    }
    // Shapes and drawings under a grid are placed region by region.
    Scale9Grid gridRecord;
    const Scale9Grid* grid = nullptr;
    if (scale9 != nullptr) {
        gridRecord = gpuScale9Grid(*scale9);
        grid = &gridRecord;
    }
    if ((kind == SCharacter::kShape || morph) && character->dataLength() > 0 &&
        movie->parser().data() != nullptr) {
        const int32_t key = morph ? kGpuMorphShapeKey : kGpuShapeKey;
        GpuGeometry* geometry = character->findGlyphGeometry(key);
        if (geometry == nullptr)
            geometry = readGpuGeometry(ri, *character, *movie, morph);
        if (geometry != nullptr && morph)
            static_cast<GPUMorphShapeList*>(geometry)->draw(ri, draw, grid, float(aux().ratio) / 65536.0f);
        else if (geometry != nullptr && !static_cast<GPUShapeList*>(geometry)->draw(ri, draw, grid))
            warnShapeNotDrawn(*movie, character->id());
    }
    // What script drew, over the shape's own records.
    const bool drawing = m_graphics != nullptr && m_graphics->count() != 0 &&
                         (kind == SCharacter::kShape || SCharacter::isSpriteKind(kind));
    if (drawing) {
        if (NodeRenderCache* cache = ensureRenderCache()) {
            if (cache->gpuDrawing == nullptr) {
                cache->gpuDrawing =
                    std::make_unique<GpuDrawingEntry>(buildGpuDrawing(*m_graphics, ri.shapeBuilder()));
                cache->gpuDrawing->setEvictCallback(forgetGpuDrawing, cache);
                ri.cacheList().insert(cache->gpuDrawing.get());
            } else {
                cache->gpuDrawing->touch();
            }
            cache->gpuDrawing->list().draw(ri, draw, grid);
        }
    }
    // A mask's descendants draw into the same stencil level.
    if (ri.isDrawingMask()) {
        for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
            TransformRecord childState(state.matrix.form());
            childState.copyFrom(state, nullptr);
            childState.concatInPlace(child->m_matrix, &child->aux().colorTransform);
            child->drawGpu(ri, childState, nullptr);
        }
    }
}
