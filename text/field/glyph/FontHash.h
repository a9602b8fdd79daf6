// fontHash: the identity of a font in the glyph caches' keys, computed once
// and kept in the font character: Paul Hsieh's SuperFastHash (its first
// published form, bytes read unsigned as the platform's char is) over a
// DefineFont4 font's program, or over an SWF font's glyph shapes. 0 also
// means "not computed", so a font hashing to 0 is hashed again each time;
// malformed SWF font data flags the content.
#pragma once

#include <cstddef>
#include <cstdint>

class FontCharacter;

uint32_t fontHash(FontCharacter& font);
uint32_t superFastHash(const uint8_t* data, size_t length);
