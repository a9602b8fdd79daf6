// Growing the heap: reservations, commits, the block table that describes
// every page, region records, and taking pages out of the heap again.
#include <algorithm>
#include <cstring>
#include <new>

#include "memory/GCHeap.h"

namespace TXgc {
namespace {

size_t pagesFor(size_t bytes) {
    return (bytes + kPageSize - 1) >> kPageShift;
}

size_t roundUpTo(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

// Region records follow a link to the previous record page.
constexpr size_t kRecordPageHeader =
    (sizeof(char*) + alignof(PageRegion) - 1) / alignof(PageRegion) * alignof(PageRegion);

}  // namespace

// ---- Region records --------------------------------------------------------

bool GCHeap::regionRecordAvailable() const {
    return m_freeRecords != nullptr ||
           (m_recordCursor != nullptr && size_t(m_recordPageEnd - m_recordCursor) >= sizeof(PageRegion));
}

void GCHeap::startRecordPage(char* page) {
    *reinterpret_cast<char**>(page) = m_recordPageList;
    m_recordPageList = page;
    m_recordCursor = page + kRecordPageHeader;
    m_recordPageEnd = page + kPageSize;
    ++m_recordPages;
}

PageRegion* GCHeap::newRegionRecord() {
    void* storage;
    if (m_freeRecords != nullptr) {
        storage = m_freeRecords;
        m_freeRecords = m_freeRecords->next;
    } else {
        storage = m_recordCursor;
        m_recordCursor += sizeof(PageRegion);
    }
    return new (storage) PageRegion{};
}

void GCHeap::freeRegionRecord(PageRegion* region) {
    region->next = m_freeRecords;
    m_freeRecords = region;
}

bool GCHeap::ensureRegionRecord() {
    if (regionRecordAvailable())
        return true;
    bool zero = false;
    PageBlock* block = allocBlock(1, zero, 1);
    // Growing the heap sets up a record page of its own.
    if (block == nullptr)
        return expandHeap(1) && regionRecordAvailable();
    m_allocatedPages += 1;
    startRecordPage(block->baseAddr);
    return true;
}

// ---- The block table -------------------------------------------------------

void GCHeap::rebaseLinks(uintptr_t low, uintptr_t high, ptrdiff_t delta) {
    auto rebase = [&](PageBlock*& link) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(link);
        if (address >= low && address < high)
            link = reinterpret_cast<PageBlock*>(address + uintptr_t(delta));
    };
    for (PageBlock& list : m_freeLists) {
        rebase(list.prevFree);
        rebase(list.nextFree);
    }
    for (size_t i = 0; i < m_blocksLen; ++i) {
        if (m_blocks[i].prevFree == nullptr)
            continue;
        rebase(m_blocks[i].prevFree);
        rebase(m_blocks[i].nextFree);
    }
}

void GCHeap::moveBlockTable(PageBlock* to) {
    PageBlock* from = m_blocks;
    if (m_blocksLen != 0)
        memcpy(static_cast<void*>(to), from, m_blocksLen * sizeof(PageBlock));
    m_blocks = to;
    if (from != nullptr) {
        rebaseLinks(reinterpret_cast<uintptr_t>(from), reinterpret_cast<uintptr_t>(from + m_blocksLen),
                    reinterpret_cast<intptr_t>(to) - reinterpret_cast<intptr_t>(from));
    }
}

void GCHeap::removeDescriptors(size_t first, size_t count) {
    const uintptr_t removedEnd = reinterpret_cast<uintptr_t>(&m_blocks[first + count]);
    const uintptr_t oldEnd = reinterpret_cast<uintptr_t>(&m_blocks[m_blocksLen]);
    memmove(static_cast<void*>(&m_blocks[first]), &m_blocks[first + count],
            (m_blocksLen - first - count) * sizeof(PageBlock));
    m_blocksLen -= count;
    rebaseLinks(removedEnd, oldEnd, -ptrdiff_t(count * sizeof(PageBlock)));
    for (PageRegion* r = m_regions; r != nullptr; r = r->next)
        if (!r->isDirect() && size_t(r->firstBlockIndex) > first)
            r->firstBlockIndex -= intptr_t(count);
}

// ---- Regions ---------------------------------------------------------------

PageRegion* GCHeap::lastHeapRegion() const {
    return m_blocksLen == 0 ? nullptr : regionOf(m_blocks[m_blocksLen - 1].baseAddr);
}

void GCHeap::unlinkRegion(PageRegion* region) {
    for (PageRegion** link = &m_regions; *link != nullptr; link = &(*link)->next) {
        if (*link == region) {
            *link = region->next;
            return;
        }
    }
}

void GCHeap::releaseRegionMemory(char* base, size_t bytes) {
    if (m_settings.useVirtualMemory)
        releaseRange(base, bytes);
    else
        vmpiFreePageAligned(base);
}

void GCHeap::removeRegion(PageRegion* region) {
    char* base = region->baseAddr;
    const size_t bytes = size_t(region->reserveTop - base);
    const size_t first = size_t(region->firstBlockIndex);
    const size_t pages = region->describedPages();
    unlinkRegion(region);
    removeDescriptors(first, pages);
    releaseRegionMemory(base, bytes);
    freeRegionRecord(region);
}

bool GCHeap::removeBlock(PageBlock* block) {
    PageRegion* region = regionOf(block->baseAddr);
    char* base = block->baseAddr;
    char* end = block->endAddr();
    const size_t pages = block->pages;
    const size_t first = size_t(region->firstBlockIndex) + (size_t(base - region->baseAddr) >> kPageShift);
    if (base == region->baseAddr && end == region->commitTop) {
        removeRegion(region);
        return true;
    }
    if (end == region->commitTop) {
        // The tail of the region, with whatever was reserved beyond it.
        releaseRange(base, size_t(region->reserveTop - base));
        region->reserveTop = region->commitTop = base;
        removeDescriptors(first, pages);
        return true;
    }
    PageRegion* tail = nullptr;
    if (base != region->baseAddr) {
        // A hole in the middle splits the region in two. Taking a record page
        // now could move the table under our feet, so only a spare record will do.
        if (!regionRecordAvailable())
            return false;
        tail = newRegionRecord();
    }
    nextBlock(block)->previousPages = 0;
    releaseRange(base, size_t(pages) << kPageShift);
    if (tail == nullptr) {
        region->baseAddr = end;  // its first descriptor moves down into place
    } else {
        tail->baseAddr = end;
        tail->reserveTop = region->reserveTop;
        tail->commitTop = region->commitTop;
        tail->firstBlockIndex = intptr_t(first + pages);
        tail->next = m_regions;
        m_regions = tail;
        region->reserveTop = region->commitTop = base;
    }
    removeDescriptors(first, pages);
    return true;
}

// ---- Expansion -------------------------------------------------------------

bool GCHeap::expandHeap(size_t request) {
    if (request == 0)
        request = 1;
    const bool needRecordPage = !regionRecordAvailable();
    // The increment grows until it also holds a new block table (when the
    // present one is full) and a record page (when none has room). A new
    // table has room for twice the pages described now, so that a heap
    // growing in small steps moves (and faults in) its table only a
    // logarithmic number of times.
    size_t increment = roundUpTo(request, kMinHeapIncrement);
    size_t tablePages = 0;
    for (;;) {
        const size_t neededBytes = (m_blocksLen + increment) * sizeof(PageBlock);
        const size_t tableBytes = std::max(neededBytes, 2 * m_blocksLen * sizeof(PageBlock));
        tablePages = neededBytes > (m_tablePages << kPageShift) ? pagesFor(tableBytes) : 0;
        const size_t overhead = tablePages + (needRecordPage ? 1 : 0);
        if (increment >= request + overhead)
            break;
        increment = roundUpTo(request + overhead, kMinHeapIncrement);
    }
    const size_t limit = m_settings.heapLimit;
    const size_t committed = committedPagesLocked();
    if (committed > limit || increment > limit - committed)
        return false;

    const size_t bytes = increment << kPageShift;
    char* base = nullptr;
    PageRegion* region = nullptr;  // set when the newest region grows in place
    char* newReservation = nullptr;
    size_t newReservationBytes = 0;
    if (m_settings.useVirtualMemory) {
        PageRegion* last = lastHeapRegion();
        if (last != nullptr && size_t(last->reserveTop - last->commitTop) >= bytes) {
            region = last;
        } else {
            if (last != nullptr) {
                const size_t missing = increment - (size_t(last->reserveTop - last->commitTop) >> kPageShift);
                const size_t reserveBytes = (missing < kDefaultReservePages ? kDefaultReservePages : missing)
                                            << kPageShift;
                if (reserveRange(last->reserveTop, reserveBytes) != nullptr) {
                    if (m_settings.verbose)
                        log("reserved new region, %p - %p %s\n", static_cast<void*>(last->reserveTop),
                            static_cast<void*>(last->reserveTop + reserveBytes), "contiguous");
                    newReservation = last->reserveTop;
                    newReservationBytes = reserveBytes;
                    last->reserveTop += reserveBytes;
                    region = last;
                }
            }
            if (region == nullptr) {
                newReservationBytes = (increment < kDefaultReservePages ? kDefaultReservePages : increment)
                                      << kPageShift;
                newReservation = reserveRange(nullptr, newReservationBytes);
                if (newReservation == nullptr)
                    return false;
                if (m_settings.verbose)
                    log("reserved new region, %p - %p %s\n", static_cast<void*>(newReservation),
                        static_cast<void*>(newReservation + newReservationBytes), "non-contiguous");
            }
        }
        base = region != nullptr ? region->commitTop : newReservation;
        if (!commitRange(base, increment)) {
            if (newReservation != nullptr)
                releaseRange(newReservation, newReservationBytes);
            if (region != nullptr && newReservation != nullptr)
                region->reserveTop -= newReservationBytes;
            return false;
        }
    } else {
        base = static_cast<char*>(vmpiAllocPageAligned(bytes));
        if (base == nullptr)
            return false;
        newReservationBytes = bytes;
    }

    // The new pages, in order: the new block table, a record page, the free run.
    if (needRecordPage)
        startRecordPage(base + (tablePages << kPageShift));
    const size_t first = m_blocksLen;
    size_t previousPages = 0;
    if (region == nullptr) {
        region = newRegionRecord();
        region->baseAddr = base;
        region->reserveTop = base + newReservationBytes;
        region->commitTop = base;
        region->firstBlockIndex = intptr_t(first);
        region->next = m_regions;
        m_regions = region;
    } else {
        size_t index = first - 1;
        while (m_blocks[index].pages == 0)
            --index;
        previousPages = m_blocks[index].pages;
    }
    PageBlock* oldTable = m_blocks;
    const size_t oldTablePages = m_tablePages;
    if (tablePages != 0) {
        moveBlockTable(reinterpret_cast<PageBlock*>(base));
        m_tablePages = tablePages;
    }
    for (size_t i = 0; i < increment; ++i)
        new (&m_blocks[first + i]) PageBlock{base + (i << kPageShift), 0, 0, nullptr, nullptr, true, false};
    m_blocksLen += increment;
    region->commitTop = base + bytes;

    size_t cursor = first;
    auto carve = [&](size_t pages) {
        PageBlock* block = &m_blocks[cursor];
        block->pages = uint32_t(pages);
        block->previousPages = uint32_t(previousPages);
        previousPages = pages;
        cursor += pages;
        return block;
    };
    if (tablePages != 0) {
        carve(tablePages)->dirty = true;
        m_allocatedPages += tablePages;
    }
    if (needRecordPage) {
        carve(1)->dirty = true;
        m_allocatedPages += 1;
    }
    PageBlock* fresh = carve(first + increment - cursor);
    if (tablePages != 0 && oldTable != nullptr) {
        PageBlock* oldRun = runHolding(regionOf(oldTable), oldTable);
        m_allocatedPages -= oldTablePages;
        addFreeCommitted(oldRun);
    }
    addFreeCommitted(fresh);
    notePeak();
    if (m_settings.verbose) {
        log("heap expanded by %d pages\n", int(increment));
        logRegionMap();
    }
    return true;
}

}  // namespace TXgc
