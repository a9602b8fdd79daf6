// RRun: one interval of a pixel row in the anti-aliased paint, with the
// stack of fills visible over it on each sub-row (consecutive sub-rows that
// are alike share one entry). Runs tile the clip's x range in x order; a
// run list lives for one pixel row.
//
// The paint walks the runs of a row once per sub-row, so the records are
// kept small: an entry points at its stack, which the span that brought it
// wrote once for every run it covers and nothing changes afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;

struct RRun {
    static constexpr int kMaxStack = 24;
    static constexpr int kMaxEntries = 16;

    RRun* next;
    int32_t x0;  // [x0, x1) in sub-pixels
    int32_t x1;
    int32_t count;                // sub-rows that contributed a stack
    int32_t entries;              // stacks kept: alike sub-rows in a row share one
    uint8_t nonSolid;             // some fill must be evaluated per pixel
    uint8_t stacksDiffer;         // not every sub-row's stack equals the first's
    uint8_t needsBlend;           // some stack holds more than an opaque top
    uint8_t unsummed;             // some stack's colour is not in colourSum
    uint8_t depth[kMaxEntries];   // per entry: the stack's depth
    uint8_t weight[kMaxEntries];  // per entry: the sub-rows it stands for
    // Stacks of plain solids: the sum over the sub-rows of their colour.
    SpanPixel colourSum;
    // Per entry its fills, topmost first. Last: only the entries in use are
    // copied.
    RColor* const* stacks[kMaxEntries];

    RColor* const* stack(int entry) const { return stacks[entry]; }
};
