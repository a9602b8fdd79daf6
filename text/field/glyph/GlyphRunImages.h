// The glyph renderer's side of glyph runs: a glyph of a text object is
// snapped to its origin, placed through the outline cache and queued as a
// GlyphRun in the text's GlyphRunList; when painting first meets the run,
// its image is built (buildGlyphImage) or taken from the image cache, which
// shares one image between draws whose origins are whole pixels apart.
#pragma once

#include <cstdint>

class FontCharacter;
class GlyphEngine;
class GlyphRunList;
struct CsmTableRow;
struct GlyphAaKey;
struct GlyphRun;

// The origin of a glyph snapped to the grid the font and grid fit ask for
// (rint: nearest, ties to even), for rotations of a multiple of 90 degrees.
struct GlyphOrigin {
    double x, y;
};
GlyphOrigin snapGlyphOrigin(bool fontEngineFont, int32_t gridFit, float rotation, double x, double y);
// A run's colour: the straight ARGB premultiplied.
uint32_t premultipliedTextColour(uint32_t argb);
// The font size in quarter pixels: rint(height / 5) of a height in twips.
int16_t glyphQuarterSize(int32_t heightTwips);
// Grid fitting treats a rotation below 0.001 radians as none.
float fittedRotation(int32_t gridFit, float rotation);

// One glyph to queue: its font and code, colour, height in twips, origin
// in device pixels, the text's scales (pixels per point) and rotation,
// its grid fit and sub-pixel mode, and its anti-aliasing row.
struct GlyphShift;

struct GlyphRunRequest {
    FontCharacter* font;
    uint16_t code;
    uint32_t colour;
    int32_t heightTwips;
    double x, y;
    float scaleX, scaleY, rotation;
    int32_t gridFit;
    int32_t subpixel;
    const CsmTableRow* row;
};

// Queues the glyph in the list, its box placed; false when the glyph has
// no outline, or its settings are not finite numbers. `placed`, when given,
// takes the placement's snap shifts and scales.
bool queueGlyphRun(GlyphEngine& engine, GlyphRunList& list, const GlyphRunRequest& request,
                   GlyphShift* placed = nullptr);

// Builds the run's image and box (the glyph renderer's renderGlyphRun).
void buildGlyphImage(GlyphEngine& engine, GlyphRun& run, const GlyphAaKey& key);

// Sub-pixel images mark their empty pixels with the count of empty pixels
// after them (255: up to the row's end), for the compositor to skip.
void encodeSubpixelSkips(uint32_t* pixels, int32_t width, int32_t height);
