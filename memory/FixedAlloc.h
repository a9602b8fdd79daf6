// FixedAlloc: an allocator of items of one size over single 4096-byte pages
// of the GCHeap. FixedAllocSafe adds the lock that makes one usable from any
// thread; the FixedAllocHeap holds one of those per size class.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/VMPI.h"

namespace TXgc {

class FixedAlloc;
class GCHeap;

// The header at the start of every page of a FixedAlloc; the items follow it.
// The block of an item is found by masking its address, so a block is always
// exactly one page.
struct FixedBlock {
    static constexpr size_t kSize = 4096;

    void* firstFree;   // freed items, linked through their first 4 bytes (see FixedAlloc.cpp)
    void* nextItem;    // next never-used item; null once the page is used up
    FixedBlock* next;  // all blocks of the allocator
    FixedBlock* prev;
    uint16_t numAlloc;     // items in use
    uint16_t size;         // item size
    FixedBlock* prevFree;  // blocks that have room
    FixedBlock* nextFree;
    FixedAlloc* alloc;  // owner

    char* items() { return reinterpret_cast<char*>(this) + sizeof(FixedBlock); }
    static FixedBlock* of(const void* item) {
        return reinterpret_cast<FixedBlock*>(reinterpret_cast<uintptr_t>(item) & ~uintptr_t(kSize - 1));
    }
};

// Items start right after the header; keeping the header a multiple of 8
// keeps every item of the 8-byte-multiple classes 8-byte aligned.
static_assert(sizeof(FixedBlock) % 8 == 0);

class FixedAlloc {
public:
    // A plain FixedAlloc has no lock of its own: lockAroundHeapCalls matters
    // only for FixedAllocSafe.
    FixedAlloc(uint32_t itemSize, GCHeap* heap, bool lockAroundHeapCalls = false);
    ~FixedAlloc();  // releases every block, whether or not items are still in use
    FixedAlloc(const FixedAlloc&) = delete;
    FixedAlloc& operator=(const FixedAlloc&) = delete;

    // `size` is the requested size, reported to the allocation profiler;
    // `flags` are the FixedAllocFlags of FixedAllocHeap.h.
    void* alloc(size_t size, int flags = 0);
    void free(void* item);

    // Whether `address` lies in the item area of one of this allocator's
    // blocks, and the start of the item that holds it.
    bool ownsObject(const void* address) const;
    void* itemStart(const void* address) const;

    uint32_t itemSize() const { return m_itemSize; }
    uint32_t itemsPerBlock() const { return m_itemsPerBlock; }
    uint32_t numBlocks() const { return m_numBlocks; }
    size_t itemsInUse() const;

    static FixedAlloc* ownerOf(const void* item) { return FixedBlock::of(item)->alloc; }

protected:
    // `classLock` is held by the caller around alloc and free; it is released
    // around every call into the GCHeap when lockAroundHeapCalls is set, so
    // the heap (which may call back into memory-status listeners that free
    // items) never waits on it.
    FixedAlloc(uint32_t itemSize, GCHeap* heap, bool lockAroundHeapCalls, vmpi_spin_lock_t* classLock);

private:
    FixedBlock* createBlock(int flags);
    void releaseBlock(FixedBlock* block);
    void linkFree(FixedBlock* block);
    void unlinkFree(FixedBlock* block);
    void unlinkAll(FixedBlock* block);
    bool heapCallsReleaseLock() const { return m_lockAroundHeapCalls && m_classLock != nullptr; }

    GCHeap* m_heap;
    uint32_t m_itemsPerBlock;
    uint32_t m_itemSize;
    FixedBlock* m_firstBlock = nullptr;
    FixedBlock* m_lastBlock = nullptr;
    FixedBlock* m_firstFreeBlock = nullptr;
    uint32_t m_numBlocks = 0;
    bool m_lockAroundHeapCalls;
    vmpi_spin_lock_t* m_classLock;
};

// A FixedAlloc that any thread may use: alloc, free and the queries run under
// its own spin lock.
class FixedAllocSafe : public FixedAlloc {
public:
    FixedAllocSafe(uint32_t itemSize, GCHeap* heap, bool lockAroundHeapCalls = true);

    void* alloc(size_t size, int flags = 0);
    void free(void* item);
    // The start of the item that holds `address`, or null when the address is
    // not in this allocator's items.
    void* findItem(const void* address);
    size_t itemsInUse();
    uint32_t numBlocks();

private:
    vmpi_spin_lock_t m_lock;
};

}  // namespace TXgc
