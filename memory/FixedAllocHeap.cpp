#include "memory/FixedAllocHeap.h"

#include <cstdio>
#include <cstdlib>

#include "memory/GCHeap.h"

namespace TXgc {
namespace {

// Requests from here on cannot be counted in 32-bit page arithmetic.
constexpr size_t kTooLargeRequest = 0xFFFFF000u;

FixedAllocHeap* g_fixedAllocHeap = nullptr;

bool isPageAligned(const void* p) {
    return (reinterpret_cast<uintptr_t>(p) & (kPageSize - 1)) == 0;
}

}  // namespace

FixedAllocHeap::FixedAllocHeap(GCHeap* heap)
    : m_heap(heap), m_classes(makeClasses(heap, std::make_index_sequence<kFixedSizeClassCount>())) {
    g_fixedAllocHeap = this;
}

FixedAllocHeap::~FixedAllocHeap() {
    if (g_fixedAllocHeap == this)
        g_fixedAllocHeap = nullptr;
}

FixedAllocHeap* FixedAllocHeap::instance() {
    return g_fixedAllocHeap;
}

void* FixedAllocHeap::alloc(size_t size, int flags) {
    if (size > kMaxItemSize)
        return allocLarge(size, flags);
    return m_classes[sizeClassIndex(size)].alloc(size, flags);
}

void FixedAllocHeap::free(void* item) {
    if (item == nullptr)
        return;
    // Items never start a page (the block header does), large blocks always do.
    if (isPageAligned(item)) {
        freeLarge(item);
        return;
    }
    classOfItem(item)->free(item);
}

FixedAllocSafe* FixedAllocHeap::classOfItem(const void* item) {
    const FixedBlock* block = FixedBlock::of(item);
    if (block->size <= kMaxItemSize) {
        FixedAllocSafe* cls = &m_classes[sizeClassIndex(block->size)];
        if (block->alloc == cls)
            return cls;
    }
    m_heap->abortInconsistentState("pointer freed to the fixed-size allocator is not one of its items");
}

void* FixedAllocHeap::allocLarge(size_t size, int flags) {
    if (size >= kTooLargeRequest)
        m_heap->abortObjectTooLarge();
    const size_t pages = size == 0 ? 1 : (size + kPageSize - 1) >> kPageShift;
    int heapFlags = heapFlagExpand;
    if (flags & kFixedAllocZero)
        heapFlags |= heapFlagZero;
    if (flags & kFixedAllocCanFail)
        heapFlags |= heapFlagMayFail;
    void* item = m_heap->alloc(pages, heapFlags);
    if (item == nullptr) {
        if (flags & kFixedAllocCanFail)
            return nullptr;
        m_heap->abortInconsistentState("Failed to abort");
    }
    {
        VmpiSpinLockHolder hold(&m_largeLock);
        m_largePages += pages;
    }
    if (m_heap->profilingEnabled())
        m_heap->profileAllocation(item, size);
    return item;
}

void FixedAllocHeap::freeLarge(void* item) {
    const size_t pages = m_heap->size(item);
    {
        VmpiSpinLockHolder hold(&m_largeLock);
        m_largePages -= pages;
    }
    if (m_heap->profilingEnabled()) {
        m_heap->profileFreeFill(item, pages * kPageSize, GCHeap::kFixedFreeFill);
    }
    m_heap->freeNoOOM(item);
}

size_t FixedAllocHeap::largeAllocSize(const void* item) {
    return m_heap->size(item) * kPageSize;
}

size_t FixedAllocHeap::usableSize(const void* item) {
    return isPageAligned(item) ? largeAllocSize(item) : FixedBlock::of(item)->size;
}

bool FixedAllocHeap::findBlockOf(const void* address, BlockExtent& out) {
    {
        // A root being constructed names itself here: its extent is the size
        // it asked for, not the (larger) item that holds it.
        VmpiSpinLockHolder hold(&rootCache.lock);
        const char* cached = static_cast<const char*>(rootCache.address);
        const char* p = static_cast<const char*>(address);
        if (cached != nullptr && p >= cached && p < cached + rootCache.size) {
            out = BlockExtent{const_cast<char*>(cached), rootCache.size};
            return true;
        }
    }
    for (FixedAllocSafe& cls : m_classes) {
        if (void* start = cls.findItem(address)) {
            out = BlockExtent{start, cls.itemSize()};
            return true;
        }
    }
    return findLargeBlock(address, out);
}

bool FixedAllocHeap::findLargeBlock(const void* address, BlockExtent& out) {
    void* start = nullptr;
    size_t pages = 0;
    if (!m_heap->findRun(address, start, pages))
        return false;
    out = BlockExtent{start, pages * kPageSize};
    return true;
}

size_t FixedAllocHeap::bytesInUse() {
    size_t bytes = 0;
    for (FixedAllocSafe& cls : m_classes)
        bytes += cls.itemsInUse() * cls.itemSize();
    VmpiSpinLockHolder hold(&m_largeLock);
    return bytes + m_largePages * kPageSize;
}

size_t FixedAllocHeap::totalPages() {
    size_t pages = 0;
    for (FixedAllocSafe& cls : m_classes)
        pages += cls.numBlocks();
    VmpiSpinLockHolder hold(&m_largeLock);
    return pages + m_largePages;
}

void* fixedAlloc(size_t size, int flags) {
    FixedAllocHeap* fixed = FixedAllocHeap::instance();
    if (fixed == nullptr) {
        fputs("error: fixed-size allocation before the page heap exists\n", stderr);
        std::abort();
    }
    return fixed->alloc(size, flags);
}

void fixedFree(void* item) {
    if (item != nullptr)
        FixedAllocHeap::instance()->free(item);
}

}  // namespace TXgc
