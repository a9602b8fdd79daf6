// The allocator of one size class of one allocator set. Blocks are single
// heap pages; free items are handed out through a quick list (a singly
// linked list of items taken from blocks), so the fast path is a pop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "memory/GCBlocks.h"

namespace TXgc {

class GC;

constexpr size_t kSizeClassCount = 40;
constexpr size_t kMaxSmallObjectSize = 1968;

inline constexpr std::array<uint16_t, kSizeClassCount> kSizeClasses = {
    8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120, 128, 144, 160, 168,  176,
    184, 192, 200, 216, 224, 240, 256, 280, 296, 328, 352, 392, 432, 488, 560, 656, 784, 984, 1312, 1968};

namespace detail {
// Entry (n + 7) >> 3 names the smallest class holding n bytes (entry 0, for
// a request of no bytes, the smallest class).
constexpr std::array<uint8_t, kMaxSmallObjectSize / 8 + 1> makeSizeClassTable() {
    std::array<uint8_t, kMaxSmallObjectSize / 8 + 1> table{};
    uint8_t cls = 0;
    for (size_t i = 0; i < table.size(); i++) {
        while (kSizeClasses[cls] < 8 * i)
            cls++;
        table[i] = cls;
    }
    return table;
}
}  // namespace detail

inline constexpr std::array<uint8_t, kMaxSmallObjectSize / 8 + 1> kSizeClassTable = detail::makeSizeClassTable();

// 0 <= size <= kMaxSmallObjectSize.
inline size_t sizeClassOf(size_t size) {
    return kSizeClassTable[(size + 7) >> 3];
}

// Bit tables of blocks whose table does not live in the block's own page,
// carved from zeroed pool pages. Tables are powers of two (4096 >> bitsShift
// bytes), so free lists are kept per size.
class GCBitTablePool {
public:
    GCBitTablePool() = default;
    GCBitTablePool(const GCBitTablePool&) = delete;
    GCBitTablePool& operator=(const GCBitTablePool&) = delete;

    void init(GCHeap* heap);  // takes the first pool page
    void destroy();           // returns every pool page
    uint8_t* take(unsigned bitsShift);
    void give(uint8_t* table, unsigned bitsShift);

private:
    static constexpr unsigned kMinShift = 3;
    static constexpr unsigned kMaxShift = 10;  // 4-byte tables
    struct FreeTable {
        FreeTable* next;
    };
    struct PoolPage {
        PoolPage* next;
    };
    void addPage();
    void keepLeftover(char* start, size_t bytes);

    GCHeap* m_heap = nullptr;
    PoolPage* m_pages = nullptr;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    FreeTable* m_free[kMaxShift + 1] = {};
};

class GCSizeClassAllocator final : public GCAllocatorBase {
public:
    GCSizeClassAllocator() = default;
    // Releases every block.
    ~GCSizeClassAllocator() override;

    void init(GC* gc, uint8_t classIndex, bool hasPointers, bool finalized, bool counted);

    // An item with its bits byte set to `bits` (white plus the finalize and
    // exact-trace flags), or null when a block could not be had and the caller
    // may fail. The quick-list pop is inline; the rest is allocSlow.
    void* alloc(uint8_t bits, bool mayFail);
    void free(void* item) override;

    // ---- Sweeping ----
    // Returns quick-list items to their blocks and releases blocks that are
    // completely free. Returns the quick-list capacity given back, in bytes.
    size_t coalesceQuickList();
    // The sweep's finalize pass: dead objects' destructors run and every
    // block is filed as empty, live, or needing a sweep. Sets without
    // destructors touch no block here: all their blocks are left for the
    // lazy sweep, so the pause does not grow with the heap.
    void finalizePass();
    void beginSweep() { m_finalizePassDone = false; }
    void sweepAllPending();
    // Lazily sweeps one block; false when none is left.
    bool sweepOnePending();
    bool hasPendingSweeps() const { return m_needsSweep != nullptr || m_sweepCursor != nullptr; }
    // Makes every marked object white again and files every block as not
    // reached by a sweep (an abandoned collection).
    void clearMarks(uint8_t unsweptEpoch);
    // Bytes of this allocator's objects marked in the running cycle: what
    // stays in use once the sweep is done, known without visiting a block.
    void countMarked() { m_markedBytes += m_itemSize; }
    void uncountMarked() { m_markedBytes -= m_itemSize; }
    void forgetMarked() { m_markedBytes = 0; }
    // Returns a block that the finalize pass filed as empty to the heap.
    void releaseUnlinkedBlock(GCBlockHeader* block);
    // Returns every block to the heap, live objects or not.
    void releaseAllBlocks();

    // ---- Properties and statistics ----
    uint32_t itemSize() const { return m_itemSize; }
    uint32_t itemsPerBlock() const { return m_itemsPerBlock; }
    bool hasPointers() const { return m_hasPointers; }
    bool finalized() const { return m_finalized; }
    bool counted() const { return m_counted; }
    size_t bytesInUse() const { return m_bytesInUse - size_t(m_quickCount) * m_itemSize; }
    size_t blockCount() const { return m_blockCount; }
    size_t quickListCount() const { return m_quickCount; }
    GCBlockHeader* firstBlock() const { return m_firstBlock; }

    // Item index within its block through the multiplier/shift pair.
    uint32_t indexOf(const GCBlockHeader* block, const void* address) const {
        const uintptr_t offset = uintptr_t(address) - uintptr_t(block->firstItem);
        return uint32_t((offset * m_divisorMultiplier) >> m_divisorShift);
    }
    template <class Fn>
    void forEachItem(GCBlockHeader* block, Fn&& fn) const {
        char* item = block->firstItem;
        for (uint32_t i = 0; i < m_itemsPerBlock; i++, item += m_itemSize)
            fn(item, block->bits + ((uintptr_t(item) & (kPageSize - 1)) >> m_bitsShift));
    }

private:
    // Refills the quick list, or serves a sweep or a profiler.
    void* allocSlow(uint8_t bits, bool mayFail);
    // free for an object something may still watch (the marker, a sweep, a
    // weak reference, a profiler) or whose block waits for a sweep.
    void freeGeneral(void* item, GCBlockHeader* block, uint8_t* bits, uint8_t oldBits);
    GCBlockHeader* createBlock(bool mayFail);
    void releaseBlock(GCBlockHeader* block);
    void* refill(bool mayFail);
    // Reclaims the block's dead objects; a block left with no live object
    // is released.
    void sweepBlock(GCBlockHeader* block);
    // The same for a block the sweep left behind, wherever it is filed.
    void sweepLeftBlock(GCBlockHeader* block);
    void reclaimDeadItems(GCBlockHeader* block);
    bool isLeftBySweep(const GCBlockHeader* block) const { return block->sweptGeneration != m_generation; }
    void* takeItemFromBlock(GCBlockHeader* block);
    void moveBlockToQuickList(GCBlockHeader* block);
    void pushQuickList(void* item);
    void growQuickListCapacity();
    void returnItemToBlock(void* item);
    void clearItem(void* item) const;

    void linkFree(GCBlockHeader* block);
    void unlinkFree(GCBlockHeader* block);
    void linkNeedsSweep(GCBlockHeader* block);
    void unlinkNeedsSweep(GCBlockHeader* block);
    // Takes a block out of the list it is filed in and out of the chain.
    void unlinkBlock(GCBlockHeader* block);
    // Takes a block that is filed in no list out of the chain.
    void unlinkFromChain(GCBlockHeader* block);

    GC* m_gc = nullptr;
    GCHeap* m_heap = nullptr;
    GCBlockHeader* m_firstBlock = nullptr;
    GCBlockHeader* m_lastBlock = nullptr;
    GCBlockHeader* m_firstFree = nullptr;
    GCBlockHeader* m_needsSweep = nullptr;
    // Blocks from here along the chain whose generation is behind still
    // hold the last cycle's marks.
    GCBlockHeader* m_sweepCursor = nullptr;
    uint32_t m_generation = 0;
    void* m_quickList = nullptr;
    uint32_t m_quickCount = 0;
    uint32_t m_quickCapacity = 0;
    uint32_t m_itemSize = 0;
    uint32_t m_itemsPerBlock = 0;
    // Bytes of live objects and of the items on the quick list: an item
    // changes nothing here as it moves between the two, so the allocation
    // and free fast paths do no accounting of their own.
    size_t m_bytesInUse = 0;
    size_t m_markedBytes = 0;
    size_t m_blockCount = 0;
    uint32_t m_divisorMultiplier = 0;
    uint8_t m_divisorShift = 0;
    uint8_t m_bitsShift = 0;
    uint16_t m_bitTableSize = 0;
    uint8_t m_classIndex = 0;
    bool m_bitsInPage = false;
    bool m_hasPointers = false;
    bool m_counted = false;
    bool m_finalized = false;
    bool m_finalizePassDone = false;
};

// Quick lists are coalesced before a sweep and stay empty while it runs
// (refills then take items straight from blocks, and explicit frees are
// deferred), so an item popped here never needs the sweep's epoch check.
inline void* GCSizeClassAllocator::alloc(uint8_t bits, bool mayFail) {
    void* item = m_quickList;
    if (item == nullptr || m_heap->profilingEnabled()) [[unlikely]]
        return allocSlow(bits, mayFail);
    void* next = *static_cast<void**>(item);
    m_quickList = next;
    // The next item is the one handed out next, and it is usually cold: a
    // reap frees thousands of objects at once, so an item comes back only
    // after hundreds of kilobytes of others. Its caller writes all of it (a
    // script object is zeroed first): its first three lines, all of an
    // object literal of a few names, are fetched now, while this item is
    // being filled. Testing the item size costs more than a prefetch of a
    // line a small item does not need; a prefetch never faults (nor the null
    // that ends the list: its lines are reckoned as numbers, since an offset
    // from a null pointer is undefined).
    const uintptr_t nextAddress = reinterpret_cast<uintptr_t>(next);
    __builtin_prefetch(next, 1);
    __builtin_prefetch(reinterpret_cast<const void*>(nextAddress + 64), 1);
    __builtin_prefetch(reinterpret_cast<const void*>(nextAddress + 128), 1);
    m_quickCount--;
    *static_cast<void**>(item) = nullptr;
    GCPageHeader* block = pageHeaderOf(item);
    block->bits[(uintptr_t(item) & (kPageSize - 1)) >> m_bitsShift] = bits;
    return item;
}

}  // namespace TXgc
