// The pixel rows of hinted stems and stroke segments: which lower stems
// each one neighbours, and the moves that keep neighbours from landing on
// adjacent rows (they drop to their floor row, or the upper one merges into
// the lower one's row). Shared by the filled and the stroked hinters.
#pragma once

#include <cstdint>

struct HintRow {
    float position;
    float alongMin, alongMax;
    int32_t target;  // the row it asks for
    int32_t floor;   // the row it may drop to
    int32_t row;     // the row it gets
    bool mayDrop = false;
    bool mayMove = false;
    bool merged = false;
    int32_t neighbours[4];
    int32_t neighbourCount = 0;
    // The caller's record of the item (sorting moves the items).
    int32_t owner = 0;
};

// Sorts the items by position (selection sort; outlines are small) and
// settles their rows.
void settleHintRows(HintRow* items, int32_t count);
