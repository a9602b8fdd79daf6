// The kern table's pairs, in its Microsoft and Apple forms. Only horizontal,
// non-minimum, non-cross-stream subtables of formats 0 and 2 are used; the
// value of a pair is the sum over them.
#pragma once

#include <cstdint>

#include "text/engine/font/TableStream.h"

struct KernSubtable {
    uint32_t format;
    uint32_t start;     // offset of the subtable
    uint32_t data;      // offset of its format data, 0 when not usable
    int32_t lastPair;   // format 0: nPairs - 1; format 2: -1
};

struct KernPairs {
    FontAllocator* allocator;
    TableStream* stream;  // not owned
    uint32_t subtableCount;
    KernSubtable* subtables;
};

// Null when the table has no usable subtable (no kerning) or is malformed.
KernPairs* createKernPairs(FontAllocator* allocator, FontError* err, TableStream* kern);
void destroyKernPairs(KernPairs* pairs);
void kernPairValue(KernPairs* pairs, FontError* err, uint32_t left, uint32_t right, int32_t* x, int32_t* y);
