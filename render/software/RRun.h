// RRun: one interval of a pixel row in the anti-aliased paint, with the
// stack of fills visible over it on each sub-row. Runs tile the clip's x
// range in x order; a run list lives for one pixel row.
#pragma once

#include <cstddef>
#include <cstdint>

class RColor;

struct RRun {
    static constexpr int kMaxStack = 24;

    RRun* next;
    int32_t x0;  // [x0, x1) in sub-pixels
    int32_t x1;
    int32_t count;         // sub-rows that contributed a stack
    uint8_t nonSolid;      // some fill must be evaluated per pixel
    uint8_t stacksDiffer;  // not every stack equals the first sub-row's
    uint8_t needsBlend;    // some stack holds more than an opaque top
    uint8_t depth[16];     // stack depth per contributing sub-row

    // The stacks follow the header, one of kMaxStack fills (topmost first)
    // per sub-row of the anti-aliasing factor the run was allocated for.
    RColor** stack(int subRow) {
        return reinterpret_cast<RColor**>(reinterpret_cast<char*>(this) + sizeof(RRun)) + subRow * kMaxStack;
    }

    static size_t byteSize(int aa) { return sizeof(RRun) + sizeof(RColor*) * kMaxStack * size_t(aa); }
};
