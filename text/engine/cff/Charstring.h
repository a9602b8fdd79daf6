// Type 2 charstrings: one glyph's program run into path operations, stem
// hints and hint masks for the path builder, with its advance width.
// Subroutine nesting, stems and steps are bounded so that no font can make
// a glyph run away.
#pragma once

#include <cstdint>

#include "text/engine/cff/CFFFont.h"

constexpr int32_t kMaxStems = 96;
constexpr int32_t kMaxSubroutineNesting = 10;
constexpr int64_t kMaxCharstringSteps = 20000000;

// Stem edges (bottom or left, top or right) in 16.16 font units, in hint order.
struct StemList {
    int32_t edges[kMaxStems][2];
    int32_t count;
};

// Where the charstring's path and hints go. Coordinates are absolute
// 16.16 font units, y up.
struct CharstringSink {
    void (*moveTo)(CharstringSink* sink, int32_t x, int32_t y);
    void (*lineTo)(CharstringSink* sink, int32_t x, int32_t y);
    void (*curveTo)(CharstringSink* sink, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void (*closePath)(CharstringSink* sink);
    // The active hint mask (hintmask) or a counter-control mask (cntrmask)
    // over the horizontal then the vertical stems, most significant bit first;
    // a null mask (before the first point of a glyph without hint masks)
    // puts every stem in force.
    void (*hintMask)(CharstringSink* sink, const StemList* horizontal, const StemList* vertical,
                     const uint8_t* mask, bool counter);
    void* object;
};

// Runs the glyph's charstring (item 0 when out of range) after making its
// Font DICT current; the advance in 16.16 font units. Errors go to `err`.
void interpretCharstring(CFFFont* font, FontError* err, uint32_t glyph, CharstringSink* sink, int32_t* advance);
