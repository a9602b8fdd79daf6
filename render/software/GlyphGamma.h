// The light tables of glyph compositing: gamma 1.8 decoding and encoding,
// and the seven contrast curves that fit grey coverage to the brightness of
// the text colour when the destination is not opaque.
#pragma once

#include <cstdint>

struct GlyphGammaTables {
    // round(255 · (i / 255)^1.8).
    uint8_t decode[256];
    // Row 0: round(255 · (i / 255)^(1 / 1.8)); rows 1 to 7: the contrast
    // curves of colour classes 1 (darkest) to 7 (lightest), each monotone
    // from 0 to 255.
    uint8_t encodeAndCurves[8][256];

    const uint8_t* encode() const { return encodeAndCurves[0]; }
};

// Built once, on first use, from any thread.
const GlyphGammaTables& glyphGamma();

// The contrast class (1..7) of a text colour (0xAARRGGBB) by its luminance
// 3·R + 6·G + B.
uint8_t textColourClass(uint32_t colour);
