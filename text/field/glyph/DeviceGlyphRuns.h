// The text engine's entries into the glyph renderer: the glyph fill of a
// text line's node, and runs of font-engine glyphs placed by position
// (device glyphs), rendered by the font engine into glyph images that the
// image cache shares, and queued ready-made in the fill.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

class FontCharacter;
class GlyphEngine;
class NodeEdges;
struct MATRIX;

// A glyph of a run: its pen position in 1/2048 pixel and its glyph id.
struct DeviceGlyph {
    int32_t x, y;
    uint16_t glyph;
};

// Adds the line node's glyph fill over its bounds (sub-pixels, rounded out
// to multiples of 4): sub-pixel on an LCD display unless forced to gray.
// The answer is whether the fill is the sub-pixel one; false too when no
// fill could be made (no canvas).
bool prepareEngineGlyphItem(GlyphEngine& engine, NodeEdges& items, const SRECT& bounds, bool forceGray);

// Queues the glyphs of the font in the items' glyph fill of the kind
// (sub-pixel or gray; none prepared: nothing is drawn). The matrix maps pen
// positions (16.16 pixels) to the device (16.16 pixels); `position` is the
// text transform's linear part {a, b, c, d}, em to pixels, y down. `fit`:
// the line asks for sub-pixel grid fitting. The ARGB colour is straight.
// Answers the number of glyphs queued.
int32_t drawDeviceGlyphRun(GlyphEngine& engine, NodeEdges& items, FontCharacter& font, const DeviceGlyph* glyphs,
                           int32_t count, const MATRIX& matrix, const float position[4], uint32_t colour, bool fit,
                           bool subpixel);
