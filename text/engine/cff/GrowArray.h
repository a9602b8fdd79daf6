// GrowArray: a growable array of fixed-size elements through the engine's
// allocator, for the CFF glyph path's overflow words and working lists.
// Misuse (an index out of range, a shrink below the count) is kind 2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/engine/layout/FontError.h"

struct GrowArray {
    FontAllocator* allocator;
    FontError* err;
    uint32_t elementSize;
    uint32_t capacity;
    uint32_t step;  // elements added when full
    uint32_t count;
    size_t byteSize;
    uint8_t* data;
};

void growArrayInit(GrowArray* array, FontAllocator* allocator, FontError* err, uint32_t elementSize);
void growArrayFree(GrowArray* array);
bool growArrayReserve(GrowArray* array, uint32_t capacity);
bool growArraySetCount(GrowArray* array, uint32_t count);
void growArrayClear(GrowArray* array);
void* growArrayAt(GrowArray* array, uint32_t index);
bool growArrayPush(GrowArray* array, const void* element);
bool growArrayInsertAt(GrowArray* array, uint32_t index, const void* element);
void growArrayRemoveAt(GrowArray* array, uint32_t index);
