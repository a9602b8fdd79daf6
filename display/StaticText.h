// Static text (DefineText and DefineText2): the draw step reads the text
// records of the character and adds each glyph's outline, in its record's
// colour (the clip colour for a mask), to the node's edges, with the
// selection's highlight rectangles below the glyphs.
#pragma once

#include <cstdint>

class SObject;
struct Scale9Transform;
struct MATRIX;
struct TransformRecord;

namespace StaticText {

// Builds the node's edges and fills; malformed records stop the drawing
// and are the content's error.
void draw(SObject& node, const TransformRecord& state, const Scale9Transform* scale9, bool forHitTest,
          uint16_t clipDepth);

// The glyph matrix's scale for a text height (twips) in a font of `em`
// units: float height / em from SWF 8 players, else 65536 / em (integer
// division) times the height in 16.16.
void glyphScale(int32_t em, int32_t height, bool swf8OrLater, MATRIX& matrix);

}  // namespace StaticText
