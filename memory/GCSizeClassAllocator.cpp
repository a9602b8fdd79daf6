#include "memory/GCSizeClassAllocator.h"

#include <algorithm>
#include <cstring>

#include "memory/GC.h"
#include "memory/GCObject.h"

namespace TXgc {

namespace {

constexpr size_t kLazySweepBlocksPerRefill = 64;

void*& nextItem(void* item) {
    return *static_cast<void**>(item);
}

unsigned floorLog2(uint32_t n) {
    return 31u - unsigned(__builtin_clz(n));
}

size_t tableBytes(unsigned bitsShift) {
    return std::max<size_t>(kPageSize >> bitsShift, sizeof(void*));
}

// What a block's bit table holds, read eight entries at a time: whether any
// entry is marked (black or grey) and how many are free. Entries that no
// item maps to stay free from the block's creation on.
struct BitTableCensus {
    bool anyMarked;
    uint32_t free;
};

BitTableCensus takeCensus(const uint8_t* bits, size_t entries) {
    constexpr uint64_t kLowBits = 0x0101010101010101u;
    // Per entry, bit 0 of (e ^ e >> 1) is set for colours 1 and 2 (marked),
    // bit 0 of (e & e >> 1) for colour 3 (free); the shift moves no bit
    // across an entry's boundary into the bit that is kept.
    uint64_t marked = 0;
    uint64_t freeLanes = 0;  // one count per byte lane; at most 64 words, no lane overflows
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= entries; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bits + i, sizeof word);
        marked |= word ^ (word >> 1);
        freeLanes += word & (word >> 1) & kLowBits;
    }
    // Byte lanes summed pairwise into 16-bit lanes, then all four at once
    // (a table has at most 512 entries, which 16 bits hold).
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
    const uint64_t pairs = (freeLanes & kEvenBytes) + ((freeLanes >> 8) & kEvenBytes);
    uint32_t free = uint32_t((pairs * 0x0001000100010001u) >> 48);
    for (; i < entries; i++) {
        const uint8_t colour = bits[i] & kColourMask;
        marked |= uint64_t(colour == kBlack || colour == kGrey);
        free += colour == kFree;
    }
    return {(marked & kLowBits) != 0, free};
}

}  // namespace

// ---- Bit-table pool --------------------------------------------------------

void GCBitTablePool::init(GCHeap* heap) {
    m_heap = heap;
    addPage();
}

void GCBitTablePool::destroy() {
    while (m_pages != nullptr) {
        PoolPage* next = m_pages->next;
        m_heap->freeNoOOM(m_pages);
        m_pages = next;
    }
    for (FreeTable*& list : m_free)
        list = nullptr;
    m_cursor = m_end = nullptr;
}

void GCBitTablePool::addPage() {
    auto* page = static_cast<PoolPage*>(m_heap->alloc(1, heapFlagExpand | heapFlagZero));
    page->next = m_pages;
    m_pages = page;
    m_cursor = reinterpret_cast<char*>(page) + sizeof(PoolPage);
    m_end = reinterpret_cast<char*>(page) + kPageSize;
}

// The tail of a pool page that is too short for the table being asked for
// still serves smaller tables.
void GCBitTablePool::keepLeftover(char* start, size_t bytes) {
    for (unsigned shift = kMinShift; shift <= kMaxShift; shift++) {
        const size_t size = tableBytes(shift);
        while (bytes >= size && (shift == kMaxShift || size != tableBytes(shift + 1))) {
            give(reinterpret_cast<uint8_t*>(start), shift);
            start += size;
            bytes -= size;
            if (shift < kMaxShift)
                break;
        }
    }
}

uint8_t* GCBitTablePool::take(unsigned bitsShift) {
    if (FreeTable* table = m_free[bitsShift]) {
        m_free[bitsShift] = table->next;
        return reinterpret_cast<uint8_t*>(table);
    }
    const size_t size = tableBytes(bitsShift);
    if (size_t(m_end - m_cursor) < size) {
        keepLeftover(m_cursor, size_t(m_end - m_cursor));
        addPage();
    }
    uint8_t* table = reinterpret_cast<uint8_t*>(m_cursor);
    m_cursor += size;
    return table;
}

void GCBitTablePool::give(uint8_t* table, unsigned bitsShift) {
    auto* entry = reinterpret_cast<FreeTable*>(table);
    entry->next = m_free[bitsShift];
    m_free[bitsShift] = entry;
}

// ---- Size-class allocator --------------------------------------------------

void GCSizeClassAllocator::init(GC* gc, uint8_t classIndex, bool hasPointers, bool finalized, bool counted) {
    m_gc = gc;
    m_heap = gc->m_heap;
    m_classIndex = classIndex;
    m_itemSize = kSizeClasses[classIndex];
    m_itemsPerBlock = uint32_t(kSmallBlockItemSpace / m_itemSize);
    m_bitsShift = uint8_t(floorLog2(m_itemSize));
    m_bitTableSize = uint16_t(kPageSize >> m_bitsShift);
    m_bitsInPage = hasPointers && kSmallBlockItemSpace - m_itemsPerBlock * m_itemSize >= m_bitTableSize;
    m_hasPointers = hasPointers;
    m_finalized = finalized;
    m_counted = counted;
    // The largest shift whose multiplier stays below 8192 gives an exact
    // quotient for every offset within a page.
    for (unsigned s = 0; s < 32; s++) {
        const uint64_t m = (uint64_t(1) << s) / m_itemSize + 1;
        if (m >= 8192)
            break;
        m_divisorMultiplier = uint32_t(m);
        m_divisorShift = uint8_t(s);
    }
    m_quickCapacity = m_itemsPerBlock;
    gc->m_quickListBudget -= int64_t(m_itemsPerBlock) * m_itemSize;
}

GCSizeClassAllocator::~GCSizeClassAllocator() {
    releaseAllBlocks();
}

void GCSizeClassAllocator::releaseAllBlocks() {
    while (m_firstBlock != nullptr)
        releaseBlock(m_firstBlock);
    m_bytesInUse -= size_t(m_quickCount) * m_itemSize;
    m_quickList = nullptr;
    m_quickCount = 0;
    m_firstFree = m_needsSweep = nullptr;
}

void* GCSizeClassAllocator::allocSlow(uint8_t bits, bool mayFail) {
    void* item = m_quickList;
    if (item != nullptr) {
        m_quickList = nextItem(item);
        m_quickCount--;
    } else {
        item = refill(mayFail);
        if (item == nullptr)
            return nullptr;
    }
    nextItem(item) = nullptr;
    auto* block = static_cast<GCBlockHeader*>(pageHeaderOf(item));
    uint8_t* itemBits = block->bits + ((uintptr_t(item) & (kPageSize - 1)) >> m_bitsShift);
    *itemBits = bits;
    // A block the running sweep has not reached yet, or one it left for the
    // lazy sweep, would take the new object for dead: it is born marked.
    if (m_gc->m_sweeping && (m_finalized ? block->epoch != m_gc->m_sweepEpoch
                                         : !m_finalizePassDone || isLeftBySweep(block))) {
        setColour(itemBits, kBlack);
        if (!m_finalizePassDone)
            countMarked();
    }
    GCHeap* heap = m_gc->m_heap;
    if (heap->profilingEnabled())
        heap->profileAllocation(item, m_itemSize);
    return item;
}

void* GCSizeClassAllocator::refill(bool mayFail) {
    GCBlockHeader* block = m_firstFree;
    if (!m_gc->m_sweeping) {
        // A block the sweep left behind serves only once its dead objects
        // are reclaimed (new ones would be taken for dead).
        while (m_firstFree != nullptr && isLeftBySweep(m_firstFree))
            sweepLeftBlock(m_firstFree);
        // Lazy sweep: reclaim the dead objects of one block at a time until
        // one has room. Blocks that are all live give none, and a large live
        // heap can hold long runs of them: after a bounded number the
        // allocation takes a new block, and the rest waits for later refills
        // or the sweep slices before the next cycle.
        for (size_t swept = 0; m_firstFree == nullptr && swept < kLazySweepBlocksPerRefill && sweepOnePending();
             swept++) {
        }
        block = m_firstFree;
    }
    if (block == nullptr) {
        block = createBlock(mayFail);
        if (block == nullptr)
            return nullptr;
    }
    // While sweeping, free items must stay in their blocks (the finalize
    // pass files blocks by their contents); greedy mode keeps reuse tight.
    if (m_gc->m_sweeping || m_gc->m_greedy)
        return takeItemFromBlock(block);
    moveBlockToQuickList(block);
    void* item = m_quickList;
    m_quickList = nextItem(item);
    m_quickCount--;
    return item;
}

void* GCSizeClassAllocator::takeItemFromBlock(GCBlockHeader* block) {
    void* item = block->firstFree;
    block->firstFree = nextItem(item);
    if (--block->numFree == 0)
        unlinkFree(block);
    m_bytesInUse += m_itemSize;
    return item;
}

void GCSizeClassAllocator::moveBlockToQuickList(GCBlockHeader* block) {
    if (m_quickCount + uint32_t(block->numFree) > m_quickCapacity)
        growQuickListCapacity();
    // The quick list is empty whenever a block is moved in.
    m_quickList = block->firstFree;
    m_quickCount = uint32_t(block->numFree);
    m_bytesInUse += size_t(m_quickCount) * m_itemSize;
    block->firstFree = nullptr;
    block->numFree = 0;
    unlinkFree(block);
}

void GCSizeClassAllocator::growQuickListCapacity() {
    const size_t bytes = size_t(m_itemsPerBlock) * m_itemSize;
    m_gc->chargeQuickListBudget(this, bytes);
    m_quickCapacity += m_itemsPerBlock;
}

void GCSizeClassAllocator::pushQuickList(void* item) {
    if (m_quickCount + 1 > m_quickCapacity)
        growQuickListCapacity();
    nextItem(item) = m_quickList;
    m_quickList = item;
    m_quickCount++;
    m_bytesInUse += m_itemSize;
}

size_t GCSizeClassAllocator::coalesceQuickList() {
    // Only returned items can make a block wholly free, and once it is,
    // none of its items is left on the quick list: it goes at once. (The
    // block list itself can be long after lazy sweeps: it is not walked.)
    m_bytesInUse -= size_t(m_quickCount) * m_itemSize;
    while (m_quickList != nullptr) {
        void* item = m_quickList;
        m_quickList = nextItem(item);
        auto* block = static_cast<GCBlockHeader*>(pageHeaderOf(item));
        returnItemToBlock(item);
        if (uint32_t(block->numFree) == m_itemsPerBlock)
            releaseBlock(block);
    }
    m_quickCount = 0;
    const size_t excess = size_t(m_quickCapacity - m_itemsPerBlock) * m_itemSize;
    m_quickCapacity = m_itemsPerBlock;
    return excess;
}

void GCSizeClassAllocator::returnItemToBlock(void* item) {
    auto* block = static_cast<GCBlockHeader*>(pageHeaderOf(item));
    nextItem(item) = block->firstFree;
    block->firstFree = item;
    if (block->numFree++ == 0)
        linkFree(block);
}

void GCSizeClassAllocator::clearItem(void* item) const {
    if (!m_counted)
        std::memset(item, 0, m_itemSize);
}

// ---- Explicit free ---------------------------------------------------------

void GCSizeClassAllocator::free(void* item) {
    GC* gc = m_gc;
    auto* block = static_cast<GCBlockHeader*>(pageHeaderOf(item));
    uint8_t* bits = block->bits + ((uintptr_t(item) & (kPageSize - 1)) >> m_bitsShift);
    const uint8_t oldBits = *bits;
    // The usual free (a reap's, between collections): nothing watches the
    // object and its block holds no dead objects, so the item goes straight
    // onto the quick list. Everything else takes the general path below.
    if (!gc->m_marking && (oldBits & kWeakRefBit) == 0 && (block->flags & kBlockNeedsSweep) == 0 &&
        !isLeftBySweep(block) && m_quickCount < m_quickCapacity && !m_heap->profilingEnabled()) [[likely]] {
        *bits = kFree;
        gc->m_policy.creditFree(m_itemSize);
        clearItem(item);
        nextItem(item) = m_quickList;
        m_quickList = item;
        m_quickCount++;
        return;
    }
    freeGeneral(item, block, bits, oldBits);
}

// Kept out of the fast path above, which then needs no stack frame of its own.
__attribute__((noinline)) void GCSizeClassAllocator::freeGeneral(void* item, GCBlockHeader* block, uint8_t* bits,
                                                                 uint8_t oldBits) {
    GC* gc = m_gc;
    if (gc->m_marking && (gc->m_sweeping || (oldBits & kColourMask) == kGrey)) {
        // The marker may still look at the object (it is queued, or the sweep
        // is walking its block): empty it now and let it die normally.
        const size_t kept = (oldBits & (kFinalizeBit | kExactTraceBit)) ? sizeof(void*) : 1;
        std::memset(static_cast<char*>(item) + kept, 0, m_itemSize - kept);
        *bits = uint8_t(oldBits & ~kFinalizeBit);
        if (oldBits & kWeakRefBit)
            gc->clearWeakRefOf(item);
        return;
    }
    if (gc->m_marking && (oldBits & kColourMask) == kBlack)
        uncountMarked();
    GCHeap* heap = gc->m_heap;
    if (heap->profilingEnabled())
        heap->profileFreeFill(item, m_itemSize, GCHeap::kExplicitFreeFill);
    if (oldBits & kWeakRefBit)
        gc->clearWeakRefOf(item);
    *bits = kFree;
    m_bytesInUse -= m_itemSize;
    gc->m_policy.creditFree(m_itemSize);
    clearItem(item);
    if ((block->flags & kBlockNeedsSweep) || isLeftBySweep(block)) {
        // Its block's dead objects are not reclaimed yet: reclaim them
        // together with this one.
        if (block->flags & kBlockNeedsSweep) {
            unlinkNeedsSweep(block);
        } else if (block->numFree > 0) {
            unlinkFree(block);
        }
        nextItem(item) = block->firstFree;
        block->firstFree = item;
        block->numFree++;
        reclaimDeadItems(block);
        return;
    }
    pushQuickList(item);
}

// ---- Blocks ----------------------------------------------------------------

GCBlockHeader* GCSizeClassAllocator::createBlock(bool mayFail) {
    void* page = m_gc->allocPages(1, true, mayFail);
    if (page == nullptr)
        return nullptr;
    m_gc->m_pageMap.setKind(page, 1, kPageSmallBlock);
    auto* block = static_cast<GCBlockHeader*>(page);
    block->kind = kSmallBlockPage;
    block->bitsShift = m_bitsShift;
    block->hasPointers = m_hasPointers;
    block->counted = m_counted;
    block->size = m_itemSize;
    block->gc = m_gc;
    block->alloc = this;
    block->bits =
        m_bitsInPage ? reinterpret_cast<uint8_t*>(block + 1) : m_gc->m_bitTablePool.take(m_bitsShift);
    std::memset(block->bits, kFree, m_bitTableSize);
    block->firstItem = static_cast<char*>(page) + kPageSize - m_itemsPerBlock * m_itemSize;
    // Chain every item in address order, from the last one down. The walk
    // keeps to locals: a store through an item could otherwise be taken to
    // change the header or the allocator, which would then be read again at
    // every step.
    char* const firstItem = block->firstItem;
    const size_t itemSize = m_itemSize;
    void* first = nullptr;
    for (char* item = firstItem + size_t(m_itemsPerBlock) * itemSize; item != firstItem;) {
        item -= itemSize;
        nextItem(item) = first;
        first = item;
    }
    block->firstFree = first;
    block->numFree = int16_t(m_itemsPerBlock);
    block->flags = 0;
    block->sweptGeneration = m_generation;
    // Blocks count as not yet reached by a sweep, except those made after
    // this allocator's pass of the running sweep.
    const bool passDone = m_gc->m_sweeping && m_finalizePassDone;
    block->epoch = passDone ? m_gc->m_sweepEpoch : uint8_t(m_gc->m_sweepEpoch ^ 1);
    block->next = nullptr;
    block->prev = m_lastBlock;
    if (m_lastBlock != nullptr) {
        m_lastBlock->next = block;
    } else {
        m_firstBlock = block;
    }
    m_lastBlock = block;
    m_blockCount++;
    block->prevFree = block->nextFree = nullptr;
    linkFree(block);
    return block;
}

void GCSizeClassAllocator::unlinkBlock(GCBlockHeader* block) {
    if (block->flags & kBlockNeedsSweep) {
        unlinkNeedsSweep(block);
    } else if (block->numFree > 0) {
        unlinkFree(block);
    }
    unlinkFromChain(block);
}

void GCSizeClassAllocator::unlinkFromChain(GCBlockHeader* block) {
    auto* next = static_cast<GCBlockHeader*>(block->next);
    if (block == m_sweepCursor)
        m_sweepCursor = next;
    if (block->prev != nullptr) {
        block->prev->next = next;
    } else {
        m_firstBlock = next;
    }
    if (next != nullptr) {
        next->prev = block->prev;
    } else {
        m_lastBlock = block->prev;
    }
    block->next = nullptr;
    block->prev = nullptr;
    m_blockCount--;
}

void GCSizeClassAllocator::releaseBlock(GCBlockHeader* block) {
    unlinkBlock(block);
    releaseUnlinkedBlock(block);
}

void GCSizeClassAllocator::releaseUnlinkedBlock(GCBlockHeader* block) {
    GCHeap* heap = m_gc->m_heap;
    if (heap->profilingEnabled()) {
        forEachItem(block, [&](void* item, uint8_t* bits) {
            if ((*bits & kColourMask) != kFree)
                heap->profileFreeFill(item, m_itemSize, GCHeap::kSweptFreeFill);
        });
    }
    if (!m_bitsInPage)
        m_gc->m_bitTablePool.give(block->bits, m_bitsShift);
    m_gc->releasePages(block, 1);
}

void GCSizeClassAllocator::linkFree(GCBlockHeader* block) {
    block->prevFree = nullptr;
    block->nextFree = m_firstFree;
    if (m_firstFree != nullptr)
        m_firstFree->prevFree = block;
    m_firstFree = block;
}

void GCSizeClassAllocator::unlinkFree(GCBlockHeader* block) {
    if (block->prevFree != nullptr) {
        if (block->prevFree->nextFree != block)
            m_gc->m_heap->abortInconsistentState("free block list");
        block->prevFree->nextFree = block->nextFree;
    } else {
        if (m_firstFree != block)
            m_gc->m_heap->abortInconsistentState("free block list");
        m_firstFree = block->nextFree;
    }
    if (block->nextFree != nullptr)
        block->nextFree->prevFree = block->prevFree;
    block->prevFree = block->nextFree = nullptr;
}

void GCSizeClassAllocator::linkNeedsSweep(GCBlockHeader* block) {
    block->flags |= kBlockNeedsSweep;
    block->prevFree = nullptr;
    block->nextFree = m_needsSweep;
    if (m_needsSweep != nullptr)
        m_needsSweep->prevFree = block;
    m_needsSweep = block;
}

void GCSizeClassAllocator::unlinkNeedsSweep(GCBlockHeader* block) {
    block->flags &= uint8_t(~kBlockNeedsSweep);
    if (block->prevFree != nullptr) {
        block->prevFree->nextFree = block->nextFree;
    } else {
        m_needsSweep = block->nextFree;
    }
    if (block->nextFree != nullptr)
        block->nextFree->prevFree = block->prevFree;
    block->prevFree = block->nextFree = nullptr;
}

// ---- Sweeping --------------------------------------------------------------

void GCSizeClassAllocator::sweepBlock(GCBlockHeader* block) {
    unlinkNeedsSweep(block);
    reclaimDeadItems(block);
}

void GCSizeClassAllocator::sweepLeftBlock(GCBlockHeader* block) {
    if (block->numFree > 0)
        unlinkFree(block);
    reclaimDeadItems(block);
}

// The block is filed in no list when this runs.
void GCSizeClassAllocator::reclaimDeadItems(GCBlockHeader* block) {
    block->sweptGeneration = m_generation;
    GCHeap* heap = m_gc->m_heap;
    const bool profiling = heap->profilingEnabled();
    if (!profiling) {
        // A block nothing survived in goes back to the heap whole: its dead
        // objects need neither clearing nor linking one by one. Every free
        // entry must be one of the block's own free items (none is on the
        // quick list), or the quick list would point into a released page.
        const BitTableCensus census = takeCensus(block->bits, m_bitTableSize);
        const uint32_t freeItems = census.free - (m_bitTableSize - m_itemsPerBlock);
        if (!census.anyMarked && freeItems == uint32_t(block->numFree)) {
            // Sets without destructors stopped counting their dead objects
            // when the sweep left the block.
            if (m_finalized)
                m_bytesInUse -= size_t(m_itemsPerBlock - freeItems) * m_itemSize;
            unlinkFromChain(block);
            releaseUnlinkedBlock(block);
            return;
        }
    }
    // Each run of neighbouring dead objects is cleared with one fill and
    // linked in address order: the free list comes out as a walk that
    // reclaimed them one by one would leave it.
    char* runStart = nullptr;
    char* runEnd = nullptr;
    auto endRun = [&] {
        if (runStart == nullptr)
            return;
        if (!m_counted)
            std::memset(runStart, 0, size_t(runEnd - runStart));
        // Linked through locals, as the chain of a new block is.
        const size_t itemSize = m_itemSize;
        void* first = block->firstFree;
        for (char* item = runStart; item < runEnd; item += itemSize) {
            nextItem(item) = first;
            first = item;
        }
        block->firstFree = first;
        const auto dead = uint32_t(size_t(runEnd - runStart) / itemSize);
        block->numFree = int16_t(block->numFree + int(dead));
        // As above: only sets with destructors still count their dead.
        if (m_finalized)
            m_bytesInUse -= size_t(dead) * m_itemSize;
        runStart = nullptr;
    };
    forEachItem(block, [&](void* item, uint8_t* bits) {
        switch (*bits & kColourMask) {
            case kFree:
                endRun();
                return;
            case kWhite:
                if (profiling)
                    heap->profileFreeFill(item, m_itemSize, GCHeap::kSweptFreeFill);
                *bits = kFree;
                if (runStart == nullptr)
                    runStart = static_cast<char*>(item);
                runEnd = static_cast<char*>(item) + m_itemSize;
                return;
            default:
                endRun();
                setColour(bits, kWhite);
        }
    });
    endRun();
    // The block is filed in no list now: free items it had before (an
    // explicit free waiting for this sweep) are not on the free list.
    if (uint32_t(block->numFree) == m_itemsPerBlock) {
        unlinkFromChain(block);
        releaseUnlinkedBlock(block);
    } else if (block->numFree > 0) {
        linkFree(block);
    }
}

bool GCSizeClassAllocator::sweepOnePending() {
    if (m_needsSweep != nullptr) {
        sweepBlock(m_needsSweep);
        return true;
    }
    while (m_sweepCursor != nullptr && !isLeftBySweep(m_sweepCursor))
        m_sweepCursor = static_cast<GCBlockHeader*>(m_sweepCursor->next);
    GCBlockHeader* block = m_sweepCursor;
    if (block == nullptr)
        return false;
    // Sweeping may release the block.
    m_sweepCursor = static_cast<GCBlockHeader*>(block->next);
    sweepLeftBlock(block);
    return true;
}

void GCSizeClassAllocator::sweepAllPending() {
    while (sweepOnePending()) {
    }
}

void GCSizeClassAllocator::finalizePass() {
    if (!m_finalized) {
        // Nothing to run: every block is left for the lazy sweep, which
        // reclaims dead objects (and blocks left empty) as room is needed.
        // What stays in use is what was marked.
        m_bytesInUse = m_markedBytes + size_t(m_quickCount) * m_itemSize;
        m_markedBytes = 0;
        m_generation++;
        m_sweepCursor = m_firstBlock;
        m_finalizePassDone = true;
        return;
    }
    GCHeap* heap = m_gc->m_heap;
    const bool profiling = heap->profilingEnabled();
    for (GCBlockHeader* block = m_firstBlock; block != nullptr;) {
        forEachItem(block, [&](void* item, uint8_t* bits) {
            const uint8_t colour = *bits & kColourMask;
            if (colour == kFree || colour == kBlack)
                return;
            if (profiling)
                heap->profileDeallocation(item, m_itemSize);
            if (*bits & kFinalizeBit) {
                *bits &= uint8_t(~kFinalizeBit);
                // A null vtable word: the object died before its
                // constructor ran.
                if (nextItem(item) != nullptr)
                    static_cast<GCObject*>(item)->~GCObject();
            }
        });
        // Destructors may have allocated from this very block, so it is
        // filed by what it holds now.
        bool anyBlack = false;
        uint32_t dead = 0;
        forEachItem(block, [&](void*, uint8_t* bits) {
            const uint8_t colour = *bits & kColourMask;
            anyBlack |= colour == kBlack;
            dead += colour == kWhite || colour == kGrey;
        });
        block->epoch = m_gc->m_sweepEpoch;
        // Read after the destructors ran: they may have appended blocks,
        // which this pass then processes too.
        auto* next = static_cast<GCBlockHeader*>(block->next);
        if (!anyBlack) {
            // Its dead objects are reclaimed with the block, never swept one
            // by one: they stop counting as in use here.
            m_bytesInUse -= size_t(dead) * m_itemSize;
            unlinkBlock(block);
            m_gc->fileEmptyBlock(block);
        } else if (dead == 0) {
            forEachItem(block, [](void*, uint8_t* bits) {
                if ((*bits & kColourMask) == kBlack)
                    setColour(bits, kWhite);
            });
        } else {
            if (block->numFree > 0)
                unlinkFree(block);
            linkNeedsSweep(block);
        }
        block = next;
    }
    m_finalizePassDone = true;
}

void GCSizeClassAllocator::clearMarks(uint8_t unsweptEpoch) {
    m_markedBytes = 0;
    for (GCBlockHeader* block = m_firstBlock; block != nullptr;
         block = static_cast<GCBlockHeader*>(block->next)) {
        forEachItem(block, [](void*, uint8_t* bits) {
            const uint8_t colour = *bits & kColourMask;
            if (colour == kBlack || colour == kGrey)
                setColour(bits, kWhite);
        });
        block->epoch = unsweptEpoch;
    }
}

}  // namespace TXgc
