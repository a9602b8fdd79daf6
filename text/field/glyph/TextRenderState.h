// The glyph renderer's entry for a text object drawn with advanced
// anti-aliasing: a TextRenderState carries what stays the same for one text
// object during one draw (its node, field, text matrix, glyph engine and the
// scales and rotation the matrix gives); renderGlyph snaps each glyph's
// origin, chooses its anti-aliasing row and queues it as a glyph run in the
// node's glyph fill, whose images the rasterizer builds while it paints.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "text/field/glyph/GlyphPlacement.h"
#include "text/field/glyph/NodeTextSettings.h"

class FontCharacter;
class GlyphEngine;
class NodeEdges;
class RColor;
class RichEdit;
class SObject;
struct ColorTransform;
enum class FillType : uint8_t;

// Glyphs taller than this many twips times the text's scale (256 pixels)
// are drawn from their outlines.
constexpr double kMaxAdvancedGlyphTwips = 5120;

struct TextRenderState {
    // The sub-pixel mode before prepare.
    static constexpr int32_t kUnprepared = 7;
    // Twips the bounds grow by on each side.
    static constexpr int32_t kBoundsMargin = 60;

    SObject* node = nullptr;
    RichEdit* field = nullptr;
    // Text space to the target's sub-pixels, and the node's own matrix.
    MATRIX textMatrix{};
    MATRIX nodeMatrix{};
    GlyphEngine* engine = nullptr;
    // Where the glyph fill is linked and its bounds are added as edges.
    NodeEdges* items = nullptr;
    // The glyph fill prepare chose (null before, or without a canvas).
    RColor* item = nullptr;
    // The node's text settings, read at init.
    NodeTextSettings settings{};
    SRECT bounds = SRECT::empty();
    int32_t subpixelMode = kUnprepared;
    // Sub-pixels per pixel of the target.
    int32_t antialiasFactor = 1;
    // The text matrix in pixels (divided by the factor).
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Pixels per twip times 20 (1 for text drawn at its size), and the
    // rotation in radians.
    float scaleX = 1, scaleY = 1, rotation = 0;
    // The placement of the glyph renderGlyph queued last (its snap shifts
    // and scales), from which a field corrects the pen under pixel fit.
    GlyphShift lastShift{};

    // Fills the state for one draw of the node (and its field, when it has
    // one) into `items`, whose render target gives the factor.
    void init(GlyphEngine* glyphEngine, SObject* textNode, RichEdit* textField, const MATRIX& text,
              const MATRIX& nodeTransform, NodeEdges* renderItems);
    // The node's glyph fill: the sub-pixel one (LCD display, upright, not
    // forced to gray) or the gray one; with reuse the first of its kind
    // already in the list, else a new one over the bounds. Null with
    // boundsOnly (the bounds alone are computed), and when the items have
    // no canvas to paint into.
    RColor* prepare(bool boundsOnly, bool forceGray, bool reuse);
    // Sub-pixels of the target: the field's auto-size bounds (else the
    // node's bounds) grown by 60 twips and mapped; empty without a node.
    SRECT computeBounds() const;
};

// A new glyph fill of the kind (gray or sub-pixel glyph runs) on top of the
// items, over the bounds (sub-pixels), its images built from the engine
// under the canvas's glyph lock; null without a canvas or bounds.
RColor* addGlyphFill(GlyphEngine& engine, NodeEdges& items, FillType kind, const SRECT& bounds);
// The items' first glyph fill of the kind, or null.
RColor* findGlyphFill(NodeEdges& items, FillType kind);

// Whether the node's text asks for the advanced glyph renderer: advanced
// anti-aliasing (its own setting, else the content's), on a target whose
// anti-aliasing factor is below 5.
bool usesAdvancedGlyphs(SObject& node);

// The grid fit of the state's node: the field's or the character's setting,
// unset taking the engine's default.
int32_t gridFitFor(const TextRenderState& state);
// Stores the grid fit in the state's field (static text keeps its
// character's).
void setGridFitType(TextRenderState& state, int32_t value);

// The ARGB text colour through the transform (none: unchanged), alpha
// kept straight as renderGlyph takes it.
uint32_t transformedTextColour(uint32_t argb, const ColorTransform* transform);

// Queues one glyph of the font (its character code) with the ARGB colour
// (straight alpha) at the height (twips) and origin (text space) in the
// state's glyph fill; false when nothing was queued.
bool renderGlyph(TextRenderState& state, FontCharacter& font, uint16_t code, uint32_t colour, int32_t heightTwips,
                 double x, double y);
