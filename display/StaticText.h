// Static text (DefineText and DefineText2): the draw step reads the text
// records of the character and adds each glyph's outline, in its record's
// colour (the clip colour for a mask), to the node's edges, with the
// selection's highlight rectangles below the glyphs. The queries read the
// same records for text snapshots and the script's StaticText: the glyphs
// with their matrices, the selection, hit tests and the text itself, by
// glyph numbers counted from 0 over the whole text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"

class FontCharacter;
class Rasterizer;
class ScriptObject;
class SObject;
struct Scale9Transform;
struct TransformRecord;

namespace StaticText {

// A selected glyph's highlight reaches this far (font units) past its
// advance box on every side.
inline constexpr int32_t kHighlightMargin = 32;

// Builds the node's edges and fills; malformed records stop the drawing
// and are the content's error.
void draw(SObject& node, const TransformRecord& state, const Scale9Transform* scale9, bool forHitTest,
          uint16_t clipDepth);

// Draws a DefineText whose fonts have Shift-JIS font information with the
// platform's fonts into the node's edges for the rasterizer; false when the
// caller must draw its outlines (the text or one of its fonts cannot draw
// this way, which is found once, or the text is turned or mirrored).
bool drawWithDeviceFonts(SObject& node, const TransformRecord& state, Rasterizer& rasterizer);

// The glyph matrix's scale for a text height (twips) in a font of `em`
// units: float height / em from SWF 8 players, else 65536 / em (integer
// division) times the height in 16.16.
void glyphScale(int32_t em, int32_t height, bool swf8OrLater, MATRIX& matrix);

// Whether the node's player reads glyph scales as floats (SWF 8 and later).
bool swf8OrLater(const SObject& node);

// What forEachGlyph hands its visitor for each glyph.
struct GlyphVisit {
    SObject* node;
    FontCharacter* font;  // null when the record names no font of the content
    uint32_t colour;      // ARGB
    uint32_t glyphIndex;  // in the font
    int32_t glyphNumber;  // in the whole text
    int32_t indexInRun;   // in the record
    int32_t height;       // twips
    int32_t advance;      // twips
    MATRIX glyphMatrix;   // font units to the caller's space
    uint8_t selected;     // the glyph's selection byte, 0 without one
};

// Visits every glyph, the glyph matrix ending in `matrix` (null: the node's
// own matrix); the visitor answers 1 to go on. False when the node is not
// static text, a font is missing, the data is malformed or the visitor
// stopped the walk.
bool forEachGlyph(SObject& node, const MATRIX* matrix, const std::function<int(const GlyphVisit&)>& visitor);

// Sets the selection bytes of [first, last] (inside a selection of
// textLength glyphs) to value; true when a byte changed, after which the
// node is drawn again with its new highlights. Only static text keeps a
// selection: other nodes are left alone.
bool setSelected(SObject& node, int32_t textLength, int32_t first, int32_t last, uint8_t value);
// The highlights' colour (ARGB); selected glyphs are drawn again. Other
// nodes than static text are left alone.
void setSelectionColour(SObject& node, uint32_t argb);
// Whether a glyph of [first, last] is selected; false outside the selection.
bool anySelected(const SObject& node, int32_t first, int32_t last);
// A glyph's advance box in font units: {0, advance, -ascent, descent};
// false for fonts without layout and glyphs past the font.
bool glyphAdvanceBox(const FontCharacter* font, uint32_t glyph, SRECT& box);
// Appends an object of the legacy script model to the array (one of that
// model) for each glyph of [first, last]: "font", "color", "indexInRun",
// "height", "matrix_a" .. "matrix_ty", "selected" and the advance box's
// corners "corner0x" .. "corner3y" (pixels). False when the array is none,
// an object cannot be made, or the glyph walk fails.
bool getTextRunInfo(SObject& node, int32_t first, int32_t last, ScriptObject* array);
// Unites the selected glyphs' highlight rectangles (their advance boxes
// grown as drawn) under the matrix into `bounds`.
void addSelectionBounds(SObject& node, const MATRIX& matrix, SRECT& bounds);
// The number (base + glyph number) of the glyph whose advance box holds the
// point (in the coordinates of the node's parent), or -1. Glyph centres
// nearer than *bestDistance (squared twips) lower it and set *nearestIndex.
int32_t hitTestNearPos(SObject& node, int32_t base, int32_t x, int32_t y, double* bestDistance,
                       int32_t* nearestIndex);
// The characters of glyphs [first, last] as UTF-16 (first and last clamped
// to the text). With a separator, a record starting more than its height
// below the one before starts a new line, which the separator precedes
// (and `multiline` is set). False when a code cannot be read.
bool getText(SObject& node, int32_t first, int32_t last, const char16_t* separator, std::u16string& out,
             bool& multiline);

}  // namespace StaticText
