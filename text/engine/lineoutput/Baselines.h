// Baselines of a fitted line: each element is placed by its own dominant
// baseline on the line's entry for its alignment baseline, then moved by
// its baseline shift (positive moves it down). Indices 0-5: ideographic
// top, ideographic centre, ideographic bottom, roman, ascent, descent;
// values are 21.11 pixels, down positive.
#pragma once

#include <cstdint>

#include "text/engine/layout/FontError.h"

struct GlyphRun;
struct SfntFont;

// The font's six baselines at the size, relative to the dominant one.
void fontBaselines(FontError* err, const SfntFont* font, int32_t fontSize, int32_t dominant, bool vertical,
                   int32_t out[6]);
// Sets the baselineOffset of every element of [first, end).
void alignBaselines(GlyphRun* run, int32_t first, int32_t end, const int32_t table[6]);
