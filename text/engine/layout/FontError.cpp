#include "text/engine/layout/FontError.h"

#include <cstdlib>

namespace {

void* heapAlloc(FontAllocator*, size_t size) { return std::malloc(size ? size : 1); }
void* heapRealloc(FontAllocator*, void* block, size_t size) { return std::realloc(block, size ? size : 1); }
void heapFree(FontAllocator*, void* block) { std::free(block); }
int allSwitchesOn(FontAllocator*, int switchNumber) { return switchNumber >= 0 && switchNumber <= 3 ? 1 : 0; }

FontAllocator gHeapAllocator = {heapAlloc, heapRealloc, heapFree, allSwitchesOn, nullptr};

}  // namespace

FontAllocator* mallocFontAllocator() { return &gHeapAllocator; }
