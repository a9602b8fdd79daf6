#include "memory/FixedAlloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "memory/FixedAllocHeap.h"
#include "memory/GCHeap.h"

namespace TXgc {
namespace {

// A freed item's first 4 bytes hold the page offset of the next freed item;
// offset 0 (the header) ends the list. The 4-byte class has no room for a
// pointer, and an offset within one page always fits.
uint32_t nextFreeOffset(const void* item) {
    uint32_t offset;
    memcpy(&offset, item, sizeof offset);
    return offset;
}

void setNextFreeOffset(void* item, uint32_t offset) {
    memcpy(item, &offset, sizeof offset);
}

uint32_t offsetInBlock(const FixedBlock* block, const void* item) {
    return uint32_t(static_cast<const char*>(item) - reinterpret_cast<const char*>(block));
}

// Block lists are only ever changed under the class lock; a broken link means
// memory has been overwritten, and going on would spread the damage.
[[noreturn]] void corruptBlockList(const char* which) {
    fprintf(stderr, "Fixed-size allocator: corrupt %s list\n", which);
    std::abort();
}

// Releases a held class lock for its lifetime and takes it back when it ends,
// also when the heap call it surrounds aborts.
class UnlockedScope {
public:
    explicit UnlockedScope(vmpi_spin_lock_t* lock) : m_lock(lock) {
        if (m_lock != nullptr)
            vmpiSpinLockRelease(m_lock);
    }
    ~UnlockedScope() {
        if (m_lock != nullptr)
            vmpiSpinLockAcquire(m_lock);
    }
    UnlockedScope(const UnlockedScope&) = delete;
    UnlockedScope& operator=(const UnlockedScope&) = delete;

private:
    vmpi_spin_lock_t* m_lock;
};

}  // namespace

FixedAlloc::FixedAlloc(uint32_t itemSize, GCHeap* heap, bool lockAroundHeapCalls)
    : FixedAlloc(itemSize, heap, lockAroundHeapCalls, nullptr) {}

FixedAlloc::FixedAlloc(uint32_t itemSize, GCHeap* heap, bool lockAroundHeapCalls, vmpi_spin_lock_t* classLock)
    : m_heap(heap),
      m_itemsPerBlock(
          itemSize >= sizeof(uint32_t) ? uint32_t((FixedBlock::kSize - sizeof(FixedBlock)) / itemSize) : 0),
      m_itemSize(itemSize),
      m_lockAroundHeapCalls(lockAroundHeapCalls),
      m_classLock(classLock) {
    if (m_itemsPerBlock == 0) {
        fprintf(stderr, "FixedAlloc: an item of %u bytes does not fit a block\n", unsigned(itemSize));
        std::abort();
    }
}

FixedAlloc::~FixedAlloc() {
    FixedBlock* block = m_firstBlock;
    while (block != nullptr) {
        FixedBlock* next = block->next;
        m_heap->freeNoOOM(block);
        block = next;
    }
}

void* FixedAlloc::alloc(size_t size, int flags) {
    if (m_firstFreeBlock == nullptr && createBlock(flags) == nullptr) {
        if (flags & kFixedAllocCanFail)
            return nullptr;
        // Without may-fail the heap aborts rather than return null.
        m_heap->abortInconsistentState("Failed to abort");
    }

    FixedBlock* block = m_firstFreeBlock;
    void* item;
    if (block->firstFree != nullptr) {
        item = block->firstFree;
        const uint32_t next = nextFreeOffset(item);
        block->firstFree = next != 0 ? reinterpret_cast<char*>(block) + next : nullptr;
    } else {
        item = block->nextItem;
        char* following = static_cast<char*>(item) + m_itemSize;
        block->nextItem =
            following < block->items() + size_t(m_itemsPerBlock) * m_itemSize ? following : nullptr;
    }
    if (uint32_t(++block->numAlloc) == m_itemsPerBlock)
        unlinkFree(block);

    if (flags & kFixedAllocZero)
        memset(item, 0, m_itemSize);
    if (m_heap->profilingEnabled()) {
        UnlockedScope unlocked(heapCallsReleaseLock() ? m_classLock : nullptr);
        m_heap->profileAllocation(item, size);
    }
    return item;
}

void FixedAlloc::free(void* item) {
    FixedBlock* block = FixedBlock::of(item);
    if (m_heap->profilingEnabled()) {
        UnlockedScope unlocked(heapCallsReleaseLock() ? m_classLock : nullptr);
        // The fill report is the profiler's one deallocation notice.
        m_heap->profileFreeFill(item, m_itemSize, GCHeap::kFixedFreeFill);
    }

    setNextFreeOffset(item, block->firstFree != nullptr ? offsetInBlock(block, block->firstFree) : 0);
    block->firstFree = item;
    // A block that was full becomes the first choice, so allocation refills
    // partly used pages before it touches emptier ones.
    if (uint32_t(block->numAlloc) == m_itemsPerBlock)
        linkFree(block);
    // Empty blocks are never kept: the page goes straight back to the heap.
    if (--block->numAlloc == 0)
        releaseBlock(block);
}

bool FixedAlloc::ownsObject(const void* address) const {
    FixedBlock* const target = FixedBlock::of(address);
    for (FixedBlock* block = m_firstBlock; block != nullptr; block = block->next) {
        if (block != target)
            continue;
        const char* p = static_cast<const char*>(address);
        return p >= block->items() && p < block->items() + size_t(m_itemsPerBlock) * m_itemSize;
    }
    return false;
}

void* FixedAlloc::itemStart(const void* address) const {
    FixedBlock* block = FixedBlock::of(address);
    const size_t offset = size_t(static_cast<const char*>(address) - block->items());
    return block->items() + offset / m_itemSize * m_itemSize;
}

size_t FixedAlloc::itemsInUse() const {
    size_t count = 0;
    for (FixedBlock* block = m_firstBlock; block != nullptr; block = block->next)
        count += block->numAlloc;
    return count;
}

FixedBlock* FixedAlloc::createBlock(int flags) {
    const int heapFlags = heapFlagExpand | ((flags & kFixedAllocCanFail) ? heapFlagMayFail : 0);
    void* page;
    {
        UnlockedScope unlocked(heapCallsReleaseLock() ? m_classLock : nullptr);
        page = m_heap->alloc(1, heapFlags);
    }
    if (page == nullptr)
        return nullptr;

    auto* block = static_cast<FixedBlock*>(page);
    block->firstFree = nullptr;
    block->nextItem = block->items();
    block->next = nullptr;
    block->prev = m_lastBlock;
    block->numAlloc = 0;
    block->size = uint16_t(m_itemSize);
    block->prevFree = nullptr;
    block->nextFree = nullptr;
    block->alloc = this;

    if (m_lastBlock != nullptr)
        m_lastBlock->next = block;
    else
        m_firstBlock = block;
    m_lastBlock = block;
    m_numBlocks++;
    linkFree(block);
    return block;
}

void FixedAlloc::releaseBlock(FixedBlock* block) {
    unlinkFree(block);
    unlinkAll(block);
    m_numBlocks--;
    UnlockedScope unlocked(heapCallsReleaseLock() ? m_classLock : nullptr);
    m_heap->freeNoOOM(block);
}

void FixedAlloc::linkFree(FixedBlock* block) {
    block->prevFree = nullptr;
    block->nextFree = m_firstFreeBlock;
    if (m_firstFreeBlock != nullptr)
        m_firstFreeBlock->prevFree = block;
    m_firstFreeBlock = block;
}

void FixedAlloc::unlinkFree(FixedBlock* block) {
    FixedBlock* prev = block->prevFree;
    FixedBlock* next = block->nextFree;
    if ((prev != nullptr ? prev->nextFree : m_firstFreeBlock) != block ||
        (next != nullptr && next->prevFree != block))
        corruptBlockList("free-block");
    if (prev != nullptr)
        prev->nextFree = next;
    else
        m_firstFreeBlock = next;
    if (next != nullptr)
        next->prevFree = prev;
    block->prevFree = nullptr;
    block->nextFree = nullptr;
}

void FixedAlloc::unlinkAll(FixedBlock* block) {
    FixedBlock* prev = block->prev;
    FixedBlock* next = block->next;
    if ((prev != nullptr ? prev->next : m_firstBlock) != block ||
        (next != nullptr ? next->prev : m_lastBlock) != block)
        corruptBlockList("block");
    if (prev != nullptr)
        prev->next = next;
    else
        m_firstBlock = next;
    if (next != nullptr)
        next->prev = prev;
    else
        m_lastBlock = prev;
}

FixedAllocSafe::FixedAllocSafe(uint32_t itemSize, GCHeap* heap, bool lockAroundHeapCalls)
    : FixedAlloc(itemSize, heap, lockAroundHeapCalls, &m_lock) {}

void* FixedAllocSafe::alloc(size_t size, int flags) {
    VmpiSpinLockHolder hold(&m_lock);
    return FixedAlloc::alloc(size, flags);
}

void FixedAllocSafe::free(void* item) {
    VmpiSpinLockHolder hold(&m_lock);
    FixedAlloc::free(item);
}

void* FixedAllocSafe::findItem(const void* address) {
    VmpiSpinLockHolder hold(&m_lock);
    return ownsObject(address) ? itemStart(address) : nullptr;
}

size_t FixedAllocSafe::itemsInUse() {
    VmpiSpinLockHolder hold(&m_lock);
    return FixedAlloc::itemsInUse();
}

uint32_t FixedAllocSafe::numBlocks() {
    VmpiSpinLockHolder hold(&m_lock);
    return FixedAlloc::numBlocks();
}

}  // namespace TXgc
