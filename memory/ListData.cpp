#include "memory/ListData.h"

#include "memory/FixedAllocHeap.h"
#include "memory/GC.h"

namespace TXgc {
namespace {

// List storage in the collector's dependent-memory accounting.
constexpr int kListStorage = 1;

}  // namespace

void* ListBlockMemory::allocTraced(GC* gc, size_t bytes) {
    return gc->alloc(bytes, gcFlagZero | gcFlagHasPointers | gcFlagExactTrace);
}

void* ListBlockMemory::allocUntraced(GC* gc, size_t bytes) {
    void* block = fixedAlloc(bytes, kFixedAllocZero);
    // Charged after the block exists: the charge may run collection work.
    gc->signalDependentAllocation(untracedUsableSize(block), kListStorage);
    return block;
}

void ListBlockMemory::freeUntraced(GC* gc, void* block) {
    gc->signalDependentDeallocation(untracedUsableSize(block), kListStorage);
    fixedFree(block);
}

size_t ListBlockMemory::untracedUsableSize(const void* block) {
    return FixedAllocHeap::instance()->usableSize(block);
}

}  // namespace TXgc
