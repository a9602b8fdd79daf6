// TextSelection: the glyphs of a static text that a text snapshot selected,
// and the colour their highlight is drawn in; the node owns it.
#pragma once

#include <cstdint>
#include <vector>

struct TextSelection {
    uint32_t colour = 0xFFFFFF00;  // ARGB
    // One byte per glyph of the text, non-zero when selected.
    std::vector<uint8_t> selected;
    int32_t selectedCount = 0;
};
