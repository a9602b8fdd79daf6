// Page allocation and freeing: the size-ordered free lists, the search with
// alignment, committing decommitted runs, and direct large regions.
#include <algorithm>
#include <cstring>
#include <new>

#include "memory/GCHeap.h"

namespace TXgc {

int GCHeap::freeListIndex(size_t pages) {
    if (pages <= 16)
        return int(pages) - 1;
    if (pages < 128)
        return int((pages - 16) >> 3) + 15;
    return kFreeLists - 1;
}

size_t GCHeap::paddingFor(const char* base, size_t alignment) {
    if (alignment <= 1)
        return 0;
    const size_t page = reinterpret_cast<uintptr_t>(base) >> kPageShift;
    const size_t rest = page % alignment;
    return rest == 0 ? 0 : alignment - rest;
}

// ---- Runs ------------------------------------------------------------------

PageBlock* GCHeap::nextBlock(PageBlock* block) {
    const size_t index = size_t(block - m_blocks) + block->pages;
    if (index >= m_blocksLen)
        return nullptr;
    PageBlock* next = &m_blocks[index];
    // A region starts with previousPages 0: the table neighbour is elsewhere in memory.
    return next->previousPages != 0 ? next : nullptr;
}

PageBlock* GCHeap::prevBlock(PageBlock* block) {
    return block->previousPages != 0 ? block - block->previousPages : nullptr;
}

PageBlock* GCHeap::split(PageBlock* block, size_t pages) {
    PageBlock* rest = block + pages;
    rest->pages = uint32_t(block->pages - pages);
    rest->previousPages = uint32_t(pages);
    rest->committed = block->committed;
    rest->dirty = block->dirty;
    rest->prevFree = rest->nextFree = nullptr;
    block->pages = uint32_t(pages);
    if (PageBlock* after = nextBlock(rest))
        after->previousPages = rest->pages;
    return rest;
}

void GCHeap::merge(PageBlock* block, PageBlock* next) {
    block->pages += next->pages;
    next->pages = 0;
    next->previousPages = 0;
    if (PageBlock* after = nextBlock(block))
        after->previousPages = block->pages;
}

void GCHeap::insertFreeBefore(PageBlock* block, PageBlock* position) {
    block->nextFree = position;
    block->prevFree = position->prevFree;
    position->prevFree->nextFree = block;
    position->prevFree = block;
}

void GCHeap::insertFree(PageBlock* block) {
    if (!block->committed) {
        // Decommitted runs wait at the end of the last list, behind every
        // committed run, so the search prefers memory that is ready.
        insertFreeBefore(block, &m_freeLists[kFreeLists - 1]);
        return;
    }
    PageBlock* list = &m_freeLists[freeListIndex(block->pages)];
    PageBlock* position = list;
    if (block->pages >= kSortedRunPages) {
        position = list->nextFree;
        while (position != list && position->pages < block->pages)
            position = position->nextFree;
    }
    insertFreeBefore(block, position);
}

void GCHeap::removeFromFreeList(PageBlock* block) {
    block->prevFree->nextFree = block->nextFree;
    block->nextFree->prevFree = block->prevFree;
    block->prevFree = block->nextFree = nullptr;
}

void GCHeap::addFreeCommitted(PageBlock* block) {
    PageBlock* prev = prevBlock(block);
    if (prev != nullptr && prev->isFree() && prev->committed) {
        removeFromFreeList(prev);
        prev->dirty = prev->dirty || block->dirty;
        merge(prev, block);
        block = prev;
    }
    PageBlock* next = nextBlock(block);
    if (next != nullptr && next->isFree() && next->committed) {
        removeFromFreeList(next);
        block->dirty = block->dirty || next->dirty;
        merge(block, next);
    }
    insertFree(block);
}

void GCHeap::addFreeUncommitted(PageBlock* block) {
    PageBlock* prev = prevBlock(block);
    if (prev != nullptr && prev->isFree() && !prev->committed) {
        removeFromFreeList(prev);
        merge(prev, block);
        block = prev;
    }
    PageBlock* next = nextBlock(block);
    if (next != nullptr && next->isFree() && !next->committed) {
        removeFromFreeList(next);
        merge(block, next);
    }
    insertFree(block);
}

PageRegion* GCHeap::regionOf(const void* address) const {
    for (PageRegion* r = m_regions; r != nullptr; r = r->next)
        if (r->contains(address))
            return r;
    return nullptr;
}

PageBlock* GCHeap::runHolding(const PageRegion* region, const void* address) const {
    const size_t offset =
        size_t(reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(region->baseAddr));
    size_t index = size_t(region->firstBlockIndex) + (offset >> kPageShift);
    while (m_blocks[index].pages == 0)
        --index;
    return &m_blocks[index];
}

// ---- Search ----------------------------------------------------------------

PageBlock* GCHeap::uncommittedCandidate(PageBlock* block, size_t pages, size_t alignment, size_t& needed) {
    PageBlock* start = block;
    for (PageBlock* prev = prevBlock(start); prev != nullptr && prev->isFree(); prev = prevBlock(start))
        start = prev;
    needed = pages + paddingFor(start->baseAddr, alignment);
    size_t total = 0;
    for (PageBlock* piece = start; piece != nullptr && piece->isFree(); piece = nextBlock(piece)) {
        total += piece->pages;
        if (total >= needed)
            return start;
    }
    return nullptr;
}

PageBlock* GCHeap::allocBlock(size_t pages, bool& zero, size_t alignment) {
    PageBlock* found = nullptr;
    PageBlock* candidate = nullptr;
    size_t candidateNeeded = 0;
    for (int i = freeListIndex(pages); i < kFreeLists && found == nullptr; ++i) {
        PageBlock* list = &m_freeLists[i];
        for (PageBlock* b = list->nextFree; b != list; b = b->nextFree) {
            if (b->committed) {
                if (b->pages >= pages + paddingFor(b->baseAddr, alignment)) {
                    found = b;
                    break;
                }
            } else if (m_settings.useVirtualMemory && candidate == nullptr) {
                candidate = uncommittedCandidate(b, pages, alignment, candidateNeeded);
            }
        }
    }
    if (found != nullptr) {
        removeFromFreeList(found);
    } else if (candidate != nullptr) {
        found = commitBlock(candidate, candidateNeeded);
        if (found == nullptr)
            return nullptr;
    } else {
        return nullptr;
    }
    if (const size_t padding = paddingFor(found->baseAddr, alignment)) {
        PageBlock* rest = split(found, padding);
        addFreeCommitted(found);
        found = rest;
    }
    if (found->pages > pages)
        addFreeCommitted(split(found, pages));
    zero = found->dirty;
    found->dirty = true;
    return found;
}

PageBlock* GCHeap::commitBlock(PageBlock* start, size_t needed) {
    size_t total = 0;
    PageBlock* last = start;
    for (;;) {
        total += last->pages;
        if (total >= needed)
            break;
        last = nextBlock(last);
    }
    if (total > (needed > kMinHeapIncrement ? needed : kMinHeapIncrement)) {
        // Commit only what is needed; the rest of a long run stays as it was.
        removeFromFreeList(last);
        PageBlock* rest = split(last, last->pages - (total - needed));
        // The rest joins its other neighbour, never `last`, which is off the lists here.
        if (rest->committed)
            addFreeCommitted(rest);
        else
            addFreeUncommitted(rest);
        insertFree(last);
    }

    removeFromFreeList(start);
    size_t uncommitted = 0;
    bool dirty = false;
    bool ok = true;
    auto absorb = [&](PageBlock* piece) {
        if (piece->committed) {
            dirty = dirty || piece->dirty;
            return;
        }
        uncommitted += piece->pages;
        if (!m_settings.commitAfterMerge && ok)
            ok = commitRange(piece->baseAddr, piece->pages);
    };
    absorb(start);
    while (start->pages < needed) {
        PageBlock* next = nextBlock(start);
        removeFromFreeList(next);
        absorb(next);
        merge(start, next);
    }
    if (m_settings.commitAfterMerge && uncommitted != 0) {
        ok = commitRange(start->baseAddr, start->pages);
        dirty = false;  // the whole run was mapped afresh
    }
    if (!ok) {
        decommitFailedCommit(start, start->pages - uncommitted);
        return nullptr;
    }
    start->committed = true;
    start->dirty = dirty;
    m_decommittedPages -= uncommitted;
    notePeak();
    if (m_settings.verbose) {
        log("recommitted %d pages\n", int(uncommitted));
        logRegionMap();
    }
    return start;
}

void GCHeap::decommitFailedCommit(PageBlock* block, size_t committedBefore) {
    // Part of the run may be mapped now; treat all of it as decommitted so
    // that the counts describe what the heap may rely on.
    ++m_mappingCalls.decommits;
    vmpiDecommitRegion(block->baseAddr, size_t(block->pages) << kPageShift);
    block->committed = false;
    block->dirty = false;
    m_decommittedPages += committedBefore;
    addFreeUncommitted(block);
}

// ---- Direct large regions --------------------------------------------------

void* GCHeap::allocDirect(size_t pages, size_t alignment) {
    if (!ensureRegionRecord())
        return nullptr;
    const size_t bytes = pages << kPageShift;
    char* base = reserveRange(nullptr, bytes);
    if (base == nullptr)
        return nullptr;
    if (paddingFor(base, alignment) != 0) {
        releaseRange(base, bytes);
        const size_t paddedBytes = bytes + ((alignment - 1) << kPageShift);
        char* padded = reserveRange(nullptr, paddedBytes);
        if (padded == nullptr)
            return nullptr;
        base = padded + (paddingFor(padded, alignment) << kPageShift);
        // Keep exactly the aligned part reserved, so that the region is one range.
        if (base != padded)
            releaseRange(padded, size_t(base - padded));
        if (base + bytes != padded + paddedBytes)
            releaseRange(base + bytes, size_t(padded + paddedBytes - (base + bytes)));
    }
    if (!commitRange(base, pages)) {
        releaseRange(base, bytes);
        return nullptr;
    }
    PageRegion* region = newRegionRecord();
    region->baseAddr = base;
    region->reserveTop = region->commitTop = base + bytes;
    region->firstBlockIndex = -1;
    region->next = m_regions;
    m_regions = region;
    m_directPages += pages;
    notePeak();
    return base;
}

void GCHeap::freeDirect(PageRegion* region) {
    const size_t pages = region->describedPages();
    m_allocatedPages -= pages;
    m_directPages -= pages;
    unlinkRegion(region);
    if (keepRegion(region))
        return;
    releaseRegionMemory(region->baseAddr, size_t(region->reserveTop - region->baseAddr));
    freeRegionRecord(region);
}

// ---- Public allocation -----------------------------------------------------

void* GCHeap::allocHelper(size_t pages, bool expand, bool& zero, size_t alignment) {
    if (PageBlock* block = allocBlock(pages, zero, alignment))
        return block->baseAddr;
    if (pages >= kDirectRegionPages) {
        if (void* kept = takeKeptRegion(pages, alignment)) {
            zero = true;
            return kept;
        }
    }
    if (!expand)
        return nullptr;
    if (hardLimitExceeded(pages) || softLimitExceeded(pages)) {
        // Kept regions are the cheapest memory to give back.
        releaseKeptRegions();
    }
    if (hardLimitExceeded(pages) || softLimitExceeded(pages))
        sendFreeMemorySignal(pages);
    if (hardLimitExceeded(pages))
        return nullptr;
    if (m_settings.useVirtualMemory && pages >= kDirectRegionPages) {
        zero = false;  // fresh mappings are clean
        return allocDirect(pages, alignment);
    }
    if (!expandHeap(pages + alignment - 1))
        return nullptr;
    PageBlock* block = allocBlock(pages, zero, alignment);
    return block != nullptr ? block->baseAddr : nullptr;
}

void* GCHeap::alloc(size_t pages, int flags, size_t alignment) {
    const bool mayFail = (flags & heapFlagMayFail) != 0;
    if (pages == 0)
        pages = 1;
    if (alignment == 0)
        alignment = 1;
    if (pages > kMaxRequestPages || alignment > kMaxRequestPages) {
        if (mayFail)
            return nullptr;
        abortObjectTooLarge();
    }
    lock();
    const bool notificationsWereEnabled = m_notificationsEnabled;
    m_notificationsEnabled = notificationsWereEnabled && (flags & heapFlagNoStatus) == 0;
    const bool expand = (flags & heapFlagExpand) != 0;
    bool zero = false;
    void* item = allocHelper(pages, expand, zero, alignment);
    if (item == nullptr) {
        sendFreeMemorySignal(pages);
        item = allocHelper(pages, expand, zero, alignment);
    }
    if (item == nullptr) {
        if (!mayFail)
            abortLocked();
        m_notificationsEnabled = notificationsWereEnabled;
        unlock();
        return nullptr;
    }
    m_allocatedPages += pages;
    m_peakRunPagesSinceDecommit = std::max(m_peakRunPagesSinceDecommit, m_allocatedPages - m_directPages);
    if (m_notificationsEnabled)
        checkForLimits();
    m_notificationsEnabled = notificationsWereEnabled;
    if (mayFail &&
        (m_status.load() == memoryStatusSoftLimit || softLimitExceeded(0) || hardLimitExceeded(0))) {
        // A caller that can cope with failure must not push the heap past a limit.
        freeLocked(item);
        unlock();
        return nullptr;
    }
    unlock();
    if ((flags & heapFlagZero) != 0 && zero)
        memset(item, 0, pages << kPageShift);
    return item;
}

void GCHeap::freeNoOOM(void* item) {
    if (item == nullptr)
        return;
    lock();
    freeLocked(item);
    unlock();
}

void GCHeap::freeLocked(void* item) {
    PageRegion* region =
        (reinterpret_cast<uintptr_t>(item) & (kPageSize - 1)) == 0 ? regionOf(item) : nullptr;
    if (region != nullptr && region->isDirect() && item == region->baseAddr) {
        freeDirect(region);
        return;
    }
    PageBlock* block = region != nullptr && !region->isDirect() ? runHolding(region, item) : nullptr;
    if (block == nullptr || block->baseAddr != item || block->isFree())
        abortInconsistentLocked("freed pointer does not start a run of pages in use");
    m_allocatedPages -= block->pages;
    block->dirty = true;
    addFreeCommitted(block);
}

size_t GCHeap::size(const void* item) {
    lock();
    size_t pages = 0;
    if (PageRegion* region = regionOf(item)) {
        if (region->isDirect()) {
            if (item == region->baseAddr)
                pages = region->describedPages();
        } else {
            PageBlock* block = runHolding(region, item);
            if (block->baseAddr == item && !block->isFree())
                pages = block->pages;
        }
    }
    unlock();
    return pages;
}

bool GCHeap::findRun(const void* address, void*& start, size_t& pages) {
    lock();
    bool found = false;
    if (PageRegion* region = regionOf(address)) {
        if (region->isDirect()) {
            start = region->baseAddr;
            pages = region->describedPages();
            found = true;
        } else {
            PageBlock* block = runHolding(region, address);
            if (!block->isFree()) {
                start = block->baseAddr;
                pages = block->pages;
                found = true;
            }
        }
    }
    unlock();
    return found;
}

}  // namespace TXgc
