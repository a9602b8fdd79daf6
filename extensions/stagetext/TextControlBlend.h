// Source-over blending of a text control's drawing into its pixels
// (0xAARRGGBB words, premultiplied or straight), and the rows of a glyph's
// coverage blended in the text colour. The wide form of a coverage row
// takes four opaque pixels at a time where the build has SSE2; it gives the
// portable form's bytes.
#pragma once

#include <cstdint>

// A premultiplied colour's channels (0..255).
struct Premultiplied {
    uint32_t a, r, g, b;
};

// Source over the pixel.
void blendOver(uint32_t& pixel, const Premultiplied& source, bool premultipliedTarget);

// `levels[0..count)` over `pixels[0..count)`: each level picks its colour
// word from `colors` (the text colour premultiplied at each of the 256
// coverage levels: no channel above its alpha), drawn source over.
void blendCoverageRow(const uint8_t* levels, int32_t count, const uint32_t* colors, uint32_t* pixels,
                      bool premultipliedTarget, bool wide = true);
