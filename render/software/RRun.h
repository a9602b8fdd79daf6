// RRun: one interval of a pixel row in the anti-aliased paint, with the
// stack of fills visible over it on each sub-row (consecutive sub-rows that
// are alike share one entry). Runs tile the clip's x range in x order; a
// run list lives for one pixel row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;

struct RRun {
    static constexpr int kMaxStack = 24;

    RRun* next;
    int32_t x0;  // [x0, x1) in sub-pixels
    int32_t x1;
    int32_t count;         // sub-rows that contributed a stack
    int32_t entries;       // stacks kept: alike sub-rows in a row share one
    uint8_t nonSolid;      // some fill must be evaluated per pixel
    uint8_t stacksDiffer;  // not every sub-row's stack equals the first's
    uint8_t needsBlend;    // some stack holds more than an opaque top
    uint8_t depth[16];     // per entry: the stack's depth
    uint8_t weight[16];    // per entry: the sub-rows it stands for
    // Solid opaque tops: the sum over the sub-rows of their colour.
    SpanPixel opaqueSum;

    // The stacks follow the header, one of kMaxStack fills (topmost first)
    // per entry, room for as many entries as the anti-aliasing factor the
    // run was allocated for has sub-rows.
    RColor** stack(int entry) {
        return reinterpret_cast<RColor**>(reinterpret_cast<char*>(this) + sizeof(RRun)) + entry * kMaxStack;
    }

    static size_t byteSize(int aa) { return sizeof(RRun) + sizeof(RColor*) * kMaxStack * size_t(aa); }
};
