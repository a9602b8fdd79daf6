// The growable array.
#include "text/engine/cff/GrowArray.h"

#include <cstring>

namespace {

enum GrowArraySite : uint32_t {
    kSiteGrowMemory = 1,
    kSiteGrowShrink = 2,
    kSiteGrowIndex = 3,
};

void misuse(GrowArray* a, uint32_t site) { setStatus(a->err, kFontKindStackOverflow, kFontModuleGrowArray, site); }

}  // namespace

void growArrayInit(GrowArray* a, FontAllocator* allocator, FontError* err, uint32_t elementSize) {
    *a = {allocator, err, elementSize, 0, 10, 0, 0, nullptr};
}

void growArrayFree(GrowArray* a) {
    a->allocator->free(a->allocator, a->data);
    a->data = nullptr;
    a->capacity = a->count = 0;
    a->byteSize = 0;
}

bool growArrayReserve(GrowArray* a, uint32_t capacity) {
    if (capacity < a->count) {
        misuse(a, kSiteGrowShrink);
        return false;
    }
    if (capacity == a->capacity)
        return true;
    size_t bytes = size_t(capacity) * a->elementSize;
    void* more = a->allocator->realloc(a->allocator, a->data, bytes);
    if (!more && bytes) {
        setStatus(a->err, kFontKindOutOfMemory, kFontModuleGrowArray, kSiteGrowMemory);
        return false;
    }
    a->data = static_cast<uint8_t*>(more);
    a->capacity = capacity;
    a->byteSize = bytes;
    return true;
}

bool growArraySetCount(GrowArray* a, uint32_t count) {
    if (count > a->capacity && !growArrayReserve(a, count))
        return false;
    a->count = count;
    return true;
}

void growArrayClear(GrowArray* a) { a->count = 0; }

void* growArrayAt(GrowArray* a, uint32_t index) {
    if (index >= a->count) {
        misuse(a, kSiteGrowIndex);
        return a->data;
    }
    return a->data + size_t(index) * a->elementSize;
}

bool growArrayPush(GrowArray* a, const void* element) { return growArrayInsertAt(a, a->count, element); }

bool growArrayInsertAt(GrowArray* a, uint32_t index, const void* element) {
    if (index > a->count) {
        misuse(a, kSiteGrowIndex);
        return false;
    }
    if (a->count == a->capacity && !growArrayReserve(a, a->capacity + a->step))
        return false;
    uint8_t* at = a->data + size_t(index) * a->elementSize;
    std::memmove(at + a->elementSize, at, size_t(a->count - index) * a->elementSize);
    std::memcpy(at, element, a->elementSize);
    ++a->count;
    return true;
}

void growArrayRemoveAt(GrowArray* a, uint32_t index) {
    if (index >= a->count) {
        misuse(a, kSiteGrowIndex);
        return;
    }
    uint8_t* at = a->data + size_t(index) * a->elementSize;
    std::memmove(at, at + a->elementSize, size_t(a->count - index - 1) * a->elementSize);
    --a->count;
}
