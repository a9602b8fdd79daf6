#include "text/field/glyph/TextRenderState.h"

#include <cmath>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/SObject.h"
#include "display/edges/OutlineEdges.h"
#include "display/edges/ShapeEdges.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/CorePlayer.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransform.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/RasterTarget.h"
#include "render/software/Rasterizer.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphRunImages.h"
#include "text/field/glyph/MovieCsmTables.h"

namespace {

// Targets anti-aliased this finely draw text as outlines.
constexpr int32_t kMaxAdvancedFactor = 5;

// The settings of a static text node: its character's CSMTextSettings.
NodeTextSettings characterTextSettings(SObject& node) {
    SCharacter* character = node.character();
    ScriptPlayer* movie = character != nullptr ? character->movie() : nullptr;
    if (movie == nullptr)
        return parseCsmTextSettings(nullptr, 0, &node, 0);
    const SwfStreamParser& source = movie->parser();
    const SCharacter::DataRange range = character->textSettings;
    const bool present = range.length > 0 && source.data() != nullptr &&
                         int64_t(range.position) + range.length <= source.bufferLength();
    return parseCsmTextSettings(present ? source.data() + range.position : nullptr, range.length, &node,
                                character->id());
}

// The node's text settings: its field's, else its character's.
NodeTextSettings nodeTextSettings(SObject& node) {
    if (RichEdit* field = RichEdit::forNode(&node))
        return field->textSettings();
    return characterTextSettings(node);
}

int32_t textDefiningVersion(SObject& node) {
    SCharacter* character = node.character();
    return character != nullptr && character->movie() != nullptr ? character->movie()->getSwfVersion() : 0;
}

int32_t antiAliasOverrideOf(SObject& node) {
    SCharacter* character = node.character();
    return character != nullptr && character->movie() != nullptr ? character->movie()->antiAliasOverride()
                                                                 : NodeTextSettings::kNoOverride;
}

// Whether the table is one the content's script set.
bool isMovieCsmTable(const CsmTableList* movie, const CsmTable* table) {
    if (movie == nullptr || table == nullptr)
        return false;
    for (size_t i = 0; i < movie->size(); i++) {
        if (&movie->at(i) == table)
            return true;
    }
    return false;
}

// The anti-aliasing row of a glyph of the font at the pixel size and
// colour: the rows around the size of the colour's type (else the other
// type's, else the default row), interpolated and moved by the node's
// sharpness and thickness.
CsmTableRow csmRowForGlyph(const GlyphEngine& engine, const NodeTextSettings& settings, FontCharacter& font,
                     float pixelSize, uint32_t colour) {
    ScriptPlayer* movie = font.movie();
    const CsmTableList* movieTables = movie != nullptr ? findMovieCsmTables(*movie) : nullptr;
    const CsmFontQuery query{font.name(), int32_t(font.style() & (FontCharacter::kBold | FontCharacter::kItalic)),
                             font.tagCode() == FontCharacter::kDefineFont4, -1};
    const CsmTable* table = csmTableForFont(engine.builtinTables(), movieTables, query);
    const bool overrideSet = movie != nullptr && movie->antiAliasOverride() != NodeTextSettings::kNoOverride;
    const bool fromMovie = isMovieCsmTable(movieTables, table);
    const int32_t type = csmColorType(colour);
    const CsmTableRow* lower = nullptr;
    const CsmTableRow* upper = nullptr;
    for (int32_t colourType : {type, type == kCsmDark ? int32_t(kCsmLight) : int32_t(kCsmDark)}) {
        csmLookupRows(table, fromMovie, engine.builtinTables(), overrideSet, pixelSize, colourType, &lower, &upper);
        if (lower != nullptr || upper != nullptr)
            break;
    }
    if (lower == nullptr && upper == nullptr)
        lower = &kDefaultCsmRow;
    return csmInterpolateRow(settings, pixelSize, lower, upper);
}

}  // namespace

RColor* addGlyphFill(GlyphEngine& engine, NodeEdges& items, FillType kind, const SRECT& bounds) {
    Rasterizer* target = items.renderTarget;
    if (target == nullptr || target->canvas() == nullptr || bounds.isEmpty())
        return nullptr;
    // With thread slots: each paint thread composites through its own view.
    RColor* fill = new RColor();
    fill->setFillType(kind);
    fill->glyphRuns()->setGlyphCache(&engine);
    uint32_t deepest = 0;
    for (RColor* other = items.colours; other != nullptr; other = other->chainNext)
        deepest = std::max(deepest, other->orderKey);
    fill->orderKey = items.colours != nullptr ? deepest + 1 : 0;
    fill->chainNext = items.colours;
    items.colours = fill;
    fill->buildCache(target);
    // The fill covers the text's bounds; each row composites the glyphs
    // that cross it.
    const SPOINT corners[4] = {
        {bounds.xmin, bounds.ymin}, {bounds.xmax, bounds.ymin}, {bounds.xmax, bounds.ymax}, {bounds.xmin, bounds.ymax}};
    appendPolygonEdges(corners, 4, fill, &items.edges, items.player());
    return fill;
}

RColor* findGlyphFill(NodeEdges& items, FillType kind) {
    for (RColor* fill = items.colours; fill != nullptr; fill = fill->chainNext) {
        if (fill->fillType() == kind && fill->glyphRuns() != nullptr)
            return fill;
    }
    return nullptr;
}

void TextRenderState::init(GlyphEngine* glyphEngine, SObject* textNode, RichEdit* textField, const MATRIX& text,
                           const MATRIX& nodeTransform, NodeEdges* renderItems) {
    engine = glyphEngine;
    node = textNode;
    field = textField;
    textMatrix = text;
    nodeMatrix = nodeTransform;
    items = renderItems;
    bounds = SRECT::empty();
    subpixelMode = kUnprepared;
    item = nullptr;
    settings = node != nullptr ? nodeTextSettings(*node) : NodeTextSettings{};
    antialiasFactor = items != nullptr && items->renderTarget != nullptr ? std::max(items->renderTarget->aa(), 1) : 1;
    // Glyph runs are placed in pixels of the target, whatever the content's
    // version: the rasterizer composites them row by row in pixels.
    const double factor = antialiasFactor;
    const double ma = text.getA(), mb = text.getB(), mc = text.getC(), md = text.getD();
    a = float(ma / factor);
    b = float(mb / factor);
    c = float(mc / factor);
    d = float(md / factor);
    tx = float(text.tx / factor);
    ty = float(text.ty / factor);
    scaleX = float(std::sqrt(ma * ma + mb * mb) * 20 / factor);
    scaleY = float(std::sqrt(mc * mc + md * md) * 20 / factor);
    // Rows grow downwards here: a positive angle turns text clockwise on
    // the screen, as the placement's rotation does.
    rotation = float(std::atan2(mb, ma));
    lastShift = GlyphShift{};
}

SRECT TextRenderState::computeBounds() const {
    if (node == nullptr)
        return SRECT::empty();
    SRECT own;
    const MATRIX* mapping = &textMatrix;
    if (field != nullptr) {
        own = field->computeAutoSizeBounds();
    } else {
        SCharacter* character = node->character();
        if (character == nullptr)
            return SRECT::empty();
        own = character->bounds;
        mapping = &nodeMatrix;
    }
    if (own.isEmpty())
        return SRECT::empty();
    own.inset(-kBoundsMargin);
    SRECT mapped;
    mapping->transformRect(own, mapped);
    return mapped;
}

RColor* TextRenderState::prepare(bool boundsOnly, bool forceGray, bool reuse) {
    subpixelMode = engine != nullptr ? engine->displayMode() : 0;
    if (boundsOnly) {
        bounds = computeBounds();
        return nullptr;
    }
    if (forceGray || rotation != 0)
        subpixelMode = 0;
    const FillType kind = subpixelMode == GlyphEngine::kLcd ? FillType::SubpixelGlyphs : FillType::GreyGlyphs;
    if (items == nullptr || engine == nullptr)
        return nullptr;
    if (reuse) {
        if (RColor* fill = findGlyphFill(*items, kind))
            return item = fill;
    }
    bounds = computeBounds();
    return item = addGlyphFill(*engine, *items, kind, bounds);
}

bool usesAdvancedGlyphs(SObject& node) {
    const NodeTextSettings settings = nodeTextSettings(node);
    if (resolveAntiAliasType(settings, antiAliasOverrideOf(node), textDefiningVersion(node)) !=
        NodeTextSettings::kAdvanced)
        return false;
    const RasterTarget* surface = node.renderSurface();
    return surface == nullptr || surface->antialiasFactor() < kMaxAdvancedFactor;
}

int32_t gridFitFor(const TextRenderState& state) {
    return resolveGridFitType(state.settings, state.engine != nullptr ? state.engine->defaultGridFit()
                                                                      : NodeTextSettings::kNoOverride,
                              false);
}

void setGridFitType(TextRenderState& state, int32_t value) {
    state.settings.gridFitType = value;
    if (state.field != nullptr)
        state.field->textSettings().gridFitType = value;
}

uint32_t transformedTextColour(uint32_t argb, const ColorTransform* transform) {
    if (transform == nullptr || !transform->hasTerms())
        return argb;
    uint16_t lanes[4] = {uint16_t(argb & 0xFF), uint16_t(argb >> 8 & 0xFF), uint16_t(argb >> 16 & 0xFF),
                         uint16_t(argb >> 24)};
    transform->applyToChannels(lanes, 1);
    return uint32_t(lanes[3]) << 24 | uint32_t(lanes[2]) << 16 | uint32_t(lanes[1]) << 8 | lanes[0];
}

bool renderGlyph(TextRenderState& state, FontCharacter& font, uint16_t code, uint32_t colour, int32_t heightTwips,
                 double x, double y) {
    ScriptPlayer* movie = font.movie();
    CorePlayer* player = movie != nullptr ? movie->player() : nullptr;
    if (player == nullptr || state.engine == nullptr || state.item == nullptr)
        return false;
    CriticalSectionHolder hold(&player->mainLock());
    const int32_t gridFit = gridFitFor(state);
    const float pixelSize = float(heightTwips) * state.scaleY / 20;
    const CsmTableRow row = csmRowForGlyph(*state.engine, state.settings, font, pixelSize, colour);
    const double originX = double(state.tx) + double(state.a) * x + double(state.c) * y;
    const double originY = double(state.ty) + double(state.b) * x + double(state.d) * y;
    const GlyphRunRequest request{&font,         code,          colour,         heightTwips,
                                  originX,       originY,       state.scaleX,   state.scaleY,
                                  state.rotation, gridFit,      state.subpixelMode, &row};
    state.lastShift = GlyphShift{};
    return queueGlyphRun(*state.engine, *state.item->glyphRuns(), request, &state.lastShift);
}
