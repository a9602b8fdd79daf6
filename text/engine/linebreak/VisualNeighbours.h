// The clusters drawn next to a cluster inside a line, found from the
// resolved levels without reordering the line: of two elements a < b, b
// is drawn first when the lowest level from a to b is odd (every reversal
// that holds both swaps them).
#pragma once

#include <cstdint>

struct GlyphRun;

struct Neighbours {
    int32_t left = -1, right = -1;  // cluster starts; -1 where the line ends
};

// The neighbours of the cluster starting at `c` among the cluster starts
// of [first, end).
Neighbours visualNeighbours(const GlyphRun* run, int32_t first, int32_t end, int32_t c);
