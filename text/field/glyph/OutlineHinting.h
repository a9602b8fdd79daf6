// Hinting of glyph outlines to the pixel grid (Han and Hiragana characters
// under pixel fitting): the outline's commands, already in device pixels,
// are rewritten in place. The filled-outline hinter finds horizontal and
// vertical stems, gives each a pixel row without letting neighbouring stems
// run together, moves them there and interpolates every other point; the
// stroke hinter rounds the centre line's straight segments to rows and the
// stroke width to whole pixels. Both answer 1, or 0 when the glyph is not
// to be drawn.
#pragma once

#include <cstdint>

struct OutlineCommand;

// Z: pixels per unit of the outline's em.
int hintFilledOutline(OutlineCommand* commands, int32_t count, float unitPixels);
int hintStrokedOutline(OutlineCommand* commands, int32_t count, float* strokeWidth, float minX, float minY,
                       float maxX, float maxY);
