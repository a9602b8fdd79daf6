#include "memory/PlayerAlloc.h"

#include <algorithm>
#include <cstring>

#include "memory/FixedAllocHeap.h"
#include "memory/GCHeap.h"

void* playerMalloc(size_t size) {
    return TXgc::fixedAlloc(size == 0 ? 1 : size);
}

void* playerRealloc(void* block, size_t size) {
    void* fresh = playerMalloc(size);
    if (block != nullptr) {
        TXgc::FixedAllocHeap* heap = TXgc::FixedAllocHeap::instance();
        std::memcpy(fresh, block, std::min(size, heap->usableSize(block)));
        heap->free(block);
    }
    return fresh;
}

void* playerCalloc(size_t count, size_t size) {
    size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes))
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    return TXgc::fixedAlloc(bytes == 0 ? 1 : bytes, TXgc::kFixedAllocZero);
}

void playerFree(void* block) {
    TXgc::fixedFree(block);
}
