// The script shapers besides the default one: each prepares the characters
// of a script run before glyph mapping and lays out each stretch of one
// font and format after it. They speak to each other and to feature
// conditions through the element's shaping class and the join state
// (ligature mask) of each boundary: 3 no joiner, 1 ZWJ, 0 ZWNJ.
#pragma once

#include <cstdint>

struct GlyphRun;

using ShaperPrepare = int32_t (*)(GlyphRun* run, int32_t first, int32_t end);
using ShaperLayout = int32_t (*)(GlyphRun* run, int32_t first, int32_t end, int32_t resolution);

struct ScriptShaper {
    ShaperPrepare prepare;
    ShaperLayout layout;
};

// The shaper of a script code.
const ScriptShaper& shaperForScript(uint32_t script);

// Joining scripts (Arabic): classes 0 isolated, 1 initial, 2 medial,
// 3 final, 4 transparent.
int32_t prepareJoining(GlyphRun* run, int32_t first, int32_t end);
int32_t layoutJoining(GlyphRun* run, int32_t first, int32_t end, int32_t resolution);
// Hebrew: marks take no advance.
int32_t prepareHebrew(GlyphRun* run, int32_t first, int32_t end);
// Indic syllables, and Khmer's split vowels before them.
int32_t prepareIndic(GlyphRun* run, int32_t first, int32_t end);
int32_t prepareKhmer(GlyphRun* run, int32_t first, int32_t end);
int32_t layoutIndic(GlyphRun* run, int32_t first, int32_t end, int32_t resolution);
// Thai and Lao: SARA AM decomposed; marks placed by replacement glyphs in
// fonts without GSUB.
int32_t prepareThai(GlyphRun* run, int32_t first, int32_t end);
int32_t layoutThai(GlyphRun* run, int32_t first, int32_t end, int32_t resolution);
// Tibetan: vowel signs decomposed and marks put in their stacking order.
int32_t prepareTibetan(GlyphRun* run, int32_t first, int32_t end);
int32_t layoutTibetan(GlyphRun* run, int32_t first, int32_t end, int32_t resolution);
