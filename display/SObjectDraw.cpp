#include "display/SObjectDraw.h"

#include <algorithm>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "display/CharacterShapeContent.h"
#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticText.h"
#include "display/bitmapdraw/BitmapDraw.h"
#include "display/bitmapdraw/VideoDraw.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "player/CorePlayer.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"
#include "text/engine/script/TextLineDrawing.h"

namespace {

// The stage whose render host builds the node's geometry: the node's own,
// else the player's main one.
DisplayList* drawingDisplayList(const SObject& node) {
    if (DisplayList* list = node.getDisplayList())
        return list;
    SCharacter* character = node.character();
    ScriptPlayer* movie = character ? character->movie() : nullptr;
    CorePlayer* player = movie ? movie->player() : nullptr;
    return player ? player->displayList() : nullptr;
}

bool isDegenerate(const MATRIX& m) {
    return (m.getA() == 0 && m.getB() == 0) || (m.getC() == 0 && m.getD() == 0);
}

}  // namespace

// A node off the display list has a target only while a bitmap draw
// paints it through the player's list.
Rasterizer* SObject::getRenderTarget() const {
    if (DisplayList* list = drawingDisplayList(*this)) {
        if (Rasterizer* drawingCache = list->cacheRasterizer())
            return drawingCache;
    }
    return m_renderSurface ? m_renderSurface->canvasRasterizer() : nullptr;
}

std::shared_ptr<RenderHost> SObject::geometryHost() const {
    DisplayList* list = drawingDisplayList(*this);
    return list != nullptr ? list->sharedRenderHost() : nullptr;
}

NodeRenderCache* SObject::ensureRenderCache() {
    if (m_renderCache == nullptr) {
        DisplayList* list = drawingDisplayList(*this);
        if (list == nullptr)
            return nullptr;
        m_renderCache = new NodeRenderCache(list->sharedRenderHost());
    }
    return m_renderCache;
}

void SObject::freeRenderCache() {
    delete m_renderCache;
    m_renderCache = nullptr;
}

void SObject::freeRenderCacheTree(bool releaseBitmaps) {
    // Walked through the links rather than by recursion: trees may be
    // deeper than the native stack.
    SObject* n = this;
    while (n != nullptr) {
        n->freeRenderCache();
        if (releaseBitmaps && n->m_cacheSurface != nullptr)
            n->m_cacheSurface->releaseCanvas();
        if (n->m_firstChild != nullptr) {
            n = n->m_firstChild;
            continue;
        }
        while (n != this && n->m_nextSibling == nullptr)
            n = n->m_parent.get();
        n = n == this ? nullptr : n->m_nextSibling;
    }
}

void SObject::draw(const TransformRecord& state, const Scale9Transform* scale9, bool forHitTest,
                   bool asMask) {
    // A text field's drawing follows its text, which changes without the
    // node knowing: it is built afresh every time.
    if (m_character && m_character->kind() == SCharacter::kEditText) {
        const DisplayList* list = drawingDisplayList(*this);
        if (list == nullptr || !list->hidesTextFields())
            drawEditText(state);
        return;
    }
    // No GPU render interface exists: geometry is always built for the
    // software rasterizer and cached on the node.
    Rasterizer* target = getRenderTarget();
    if (m_renderCache && m_renderCache->deviceText)
        freeRenderCache();
    // Fills built before the node had a canvas were never prepared for one.
    if (m_renderCache && m_renderCache->edges.colours && !m_renderCache->edges.colours->rasterizer && target)
        freeRenderCache();
    // A clip outline keeps no fills or strokes: geometry built for the
    // other use is built again.
    const uint16_t clipDepth = asMask ? std::max<uint16_t>(aux().clipDepth, 1) : aux().clipDepth;
    if (m_renderCache && m_renderCache->edges.edges && m_renderCache->edges.clipDepth != clipDepth)
        freeRenderCache();
    // Edges a move shifted are those of the character where it is drawn
    // now; a change of its colours or of the character builds them again.
    if (!forHitTest && m_renderCache && m_renderCache->movable && !m_renderCache->builtFor(m_character, state))
        freeRenderCache();
    const bool cached = m_renderCache && m_renderCache->edges.edges;
    if (!cached) {
        setFlag(kEdgesForHitTest, forHitTest);
    } else if (!forHitTest && hasFlag(kEdgesForHitTest)) {
        freeRenderCache();
        setFlag(kEdgesForHitTest, false);
    }
    if (m_renderCache && (m_renderCache->edges.edges || m_renderCache->edges.colours))
        return;
    SCharacter* character = m_character;
    ScriptPlayer* movie = character ? character->movie() : nullptr;
    if (movie == nullptr || movie->status() != 0)
        return;
    if (swfVersion() >= 8 && isDegenerate(state.matrix))
        return;

    const uint8_t kind = character->kind();
    if (kind == SCharacter::kStaticText) {
        StaticText::draw(*this, state, scale9, forHitTest, clipDepth);
        return;
    }
    const bool morph = kind == SCharacter::kMorphShape;
    const bool drawn = m_graphics != nullptr && m_graphics->count() != 0 &&
                       (kind == SCharacter::kShape || SCharacter::isSpriteKind(kind));
    const bool pixels = kind == SCharacter::kBitmapShape || kind == SCharacter::kVideoStream;
    const bool textLine = hasFlag(kTextLine);
    // Sprites and roots draw only script drawing here.
    if (kind != SCharacter::kShape && !morph && !drawn && !pixels && !textLine)
        return;
    NodeRenderCache* cache = ensureRenderCache();
    if (cache == nullptr)
        return;
    NodeEdges& edges = cache->edges;
    // A hit test needs the outline only: no fills are prepared for painting.
    edges.renderTarget = forHitTest ? nullptr : target;
    edges.clipDepth = clipDepth;
    if (kind == SCharacter::kBitmapShape) {
        BitmapDraw::draw(*this, state, forHitTest);
        return;
    }
    if (kind == SCharacter::kVideoStream) {
        VideoDraw::draw(*this, state, forHitTest);
        return;
    }

    if (textLine) {
        PlayerScript::drawTextLineGlyphs(*this, state, edges);
        return;
    }
    // A shape's own records first, then what script drew over them.
    const SwfStreamParser& source = movie->parser();
    const uint8_t* data = source.data();
    const bool hasRecords = (kind == SCharacter::kShape || morph) && character->dataLength() > 0;
    if (hasRecords && data != nullptr)
        drawCharacterRecords(*movie, state, scale9, forHitTest, edges);
    if (drawn)
        drawGraphics(edges, state, scale9, forHitTest);
    // The dirty pass moves the stage's shapes through the matrices it
    // works out, those their edges are built through here.
    const DisplayList* list = drawingDisplayList(*this);
    const bool onStage = list != nullptr && m_renderSurface.get() == list->stageSurface() &&
                         target == m_renderSurface->canvasRasterizer() && m_cacheSurface == nullptr &&
                         transform3D() == nullptr;
    if (hasRecords && !morph && !drawn && !forHitTest && scale9 == nullptr && onStage)
        cache->noteMovable(m_character, state);
}

void SObject::drawCharacterRecords(ScriptPlayer& movie, const TransformRecord& state,
                                   const Scale9Transform* scale9, bool forHitTest, NodeEdges& edges) {
    SCharacter* character = m_character;
    const uint8_t kind = character->kind();
    const bool morph = kind == SCharacter::kMorphShape;
    const SwfStreamParser& source = movie.parser();
    const uint8_t* data = source.data();
    const int64_t end = std::min<int64_t>(int64_t(character->dataPosition()) + character->dataLength(),
                                          source.bufferLength());
    CharacterShapeContent content(movie, character->id());
    ShapeParser parser(content, data, character->dataPosition(), int32_t(end), state.matrix);
    const uint16_t tag = character->tagCode();
    parser.withAlpha = morph || tag == kTagDefineShape3 || tag == kTagDefineShape4;
    parser.lineStyleForm = tag == kTagDefineShape4 || tag == kTagDefineMorphShape2 ? ShapeParser::kLineStyle2
                                                                                   : ShapeParser::kLineStyle;
    parser.windingRule = !morph && swfVersion() >= 10 && (character->shapeFlags & kShapeFlagWinding);
    parser.colorTransform = state.colorTransform;
    parser.buildFillMatrices = !forHitTest;
    parser.setScale9(scale9);
    // Lines that keep their width keep it in the target's pixels.
    if (edges.renderTarget != nullptr)
        parser.deviceScale = edges.renderTarget->aa();

    if (morph) {
        parser.morphRatio = aux().ratio;
        buildMorphEdges(edges, parser);
    } else {
        buildShapeEdges(edges, parser, true, false);
    }
    if (parser.stream.overrun)
        content.setContentError();
}

TextSelection& SObject::ensureTextSelection() {
    if (!m_textSelection)
        m_textSelection = std::make_unique<TextSelection>();
    return *m_textSelection;
}

StaticTextPlacedImages& SObject::ensurePlacedImages() {
    if (!m_placedImages)
        m_placedImages = std::make_unique<StaticTextPlacedImages>();
    return *m_placedImages;
}

RColor* addSolidColour(NodeEdges& edges, uint32_t argb, const ColorTransform* transform, Rasterizer* target,
                       uint32_t orderKey) {
    // With thread slots: banded paints give each band thread its own view
    // (a fill without them hands its one inside count to every thread).
    RColor* colour = new RColor();
    colour->chainNext = edges.colours;
    edges.colours = colour;
    colour->orderKey = orderKey;
    colour->setSolid(transform, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
    if (target != nullptr)
        colour->buildCache(target);
    return colour;
}

RColor* makeSolidColour(SObject& node, uint32_t argb, const TransformRecord* state, uint32_t& counter) {
    NodeRenderCache* cache = node.ensureRenderCache();
    if (cache == nullptr)
        return nullptr;
    const ColorTransform* transform = state ? &state->colorTransform : nullptr;
    return addSolidColour(cache->edges, argb, transform, node.getRenderTarget(), counter++);
}
