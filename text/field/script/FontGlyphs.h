// Whether an embedded font has a glyph for a UTF-16 unit: through the font
// engine for DefineFont4 fonts, through the code table after the glyph
// offsets for the others.
#pragma once

#include <cstdint>

class FontCharacter;

namespace PlayerScript {

bool fontHasGlyph(FontCharacter& font, uint16_t unit);

}  // namespace PlayerScript
