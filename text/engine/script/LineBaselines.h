// The baselines a text block's line is laid out on: those of the block's
// baseline font, else of the largest font of the line, relative to the
// block's baselineZero.
#pragma once

#include <cstdint>

struct GlyphRun;

namespace PlayerScript {

class TextBlockObject;

// Eight layout-unit values up from the zero baseline (ideographicTop,
// ideographicCenter, ideographicBottom, roman, ascent, descent, line
// ascent, line descent) for [first, end) of the paragraph; `engineTable`
// gets the six named ones as the layout engine aligns elements on them.
// Engine errors are raised as script errors.
void computeBaselines(TextBlockObject* block, GlyphRun* paragraph, int32_t first, int32_t end, bool vertical,
                      int32_t out[8], int32_t engineTable[6]);

}  // namespace PlayerScript
