// Giving free pages back to the system.
#include <inttypes.h>

#include <algorithm>
#include <iterator>

#include "memory/GCHeap.h"

namespace TXgc {

size_t GCHeap::decommitTarget(size_t inUsePages, bool afterSweep) const {
    // Kept direct regions are not the runs this is about.
    const size_t committed = committedPagesLocked() - m_keptDirectPages;
    // A peak can hold direct regions given back since; what is committed now
    // is all that can be in use.
    const size_t free = committed > inUsePages ? committed - inUsePages : 0;
    const size_t hard = m_settings.heapLimit;
    const size_t soft = m_settings.heapSoftLimit;
    size_t target;
    if (free * 100 > committed * 25) {
        // Everything above a quarter free.
        target = (free * 100 - committed * 25) / 100;
    } else if (committed > hard && m_allocatedPages < hard) {
        target = committed + 1 - hard;
    } else if (soft != 0 && committed > soft && m_allocatedPages < soft) {
        target = committed + 1 - soft;
    } else {
        return 0;
    }
    // Decommits come in batches, as commits do.
    if (afterSweep && target < kMinHeapIncrement)
        return 0;
    if (free > kMinHeapIncrement && target < kMinHeapIncrement)
        target = kMinHeapIncrement;
    const size_t floor = m_settings.initialSize;
    if (committed < floor + target)
        target = committed > floor ? committed - floor : 0;
    return target;
}

void GCHeap::decommit() {
    lock();
    // Kept large regions go whatever the settings say: without them they
    // would have been unmapped when freed.
    releaseKeptRegions();
    if (m_settings.returnMemory && m_notificationsEnabled)
        decommitLocked(m_allocatedPages);
    unlock();
}

void GCHeap::decommitAfterSweep() {
    lock();
    ageKeptRegions();
    if (m_settings.returnMemory && m_notificationsEnabled) {
        m_sweepPeaks[m_nextSweepPeak] = std::max(m_allocatedPages - m_directPages, m_peakRunPagesSinceDecommit);
        m_nextSweepPeak = (m_nextSweepPeak + 1) % kRememberedSweepPeaks;
        const size_t runPages = *std::max_element(std::begin(m_sweepPeaks), std::end(m_sweepPeaks));
        decommitLocked(m_directPages + runPages, true);
    }
    unlock();
}

// The next committed run of a free list from `block` on (the list's head
// when there is none).
PageBlock* GCHeap::nextCommittedFree(PageBlock* block, PageBlock* list) {
    while (block != list && !block->committed)
        block = block->nextFree;
    return block;
}

void GCHeap::decommitLocked(size_t inUsePages, bool afterSweep) {
    size_t target = decommitTarget(inUsePages, afterSweep);
    // One walk over the lists. Decommitting a run merges it only with
    // uncommitted neighbours, so the next committed run stays where it is;
    // removing descriptors (a region or a run given back) moves the table,
    // and the list is walked again from its head.
    for (int i = kFreeLists - 1; i >= 0 && target != 0; --i) {
        PageBlock* list = &m_freeLists[i];
        PageBlock* block = nextCommittedFree(list->nextFree, list);
        while (block != list && target != 0) {
            PageBlock* next = nextCommittedFree(block->nextFree, list);
            PageRegion* region = regionOf(block->baseAddr);
            if (!m_settings.useVirtualMemory) {
                // Only whole regions can go back to the platform allocator.
                const bool wholeRegion =
                    block->baseAddr == region->baseAddr && block->endAddr() == region->commitTop;
                if (!wholeRegion || block->pages > target) {
                    block = next;
                    continue;
                }
                target -= block->pages;
                removeFromFreeList(block);
                removeRegion(region);
                block = nextCommittedFree(list->nextFree, list);
                continue;
            }
            removeFromFreeList(block);
            if (block->pages > target)
                addFreeCommitted(split(block, target));
            const size_t pages = block->pages;
            const size_t committed = committedPagesLocked() - m_keptDirectPages;
            const size_t free = committed - m_allocatedPages;
            const bool wholeRegion =
                block->baseAddr == region->baseAddr && block->endAddr() == region->commitTop;
            if (m_settings.releaseWholeRegions && free * 100 > committed * 50 && wholeRegion) {
                if (m_settings.verbose)
                    log("unreserved region 0x%" PRIxPTR " - 0x%" PRIxPTR " (commitTop: %p)\n",
                        reinterpret_cast<uintptr_t>(region->baseAddr),
                        reinterpret_cast<uintptr_t>(region->reserveTop),
                        static_cast<void*>(region->commitTop));
                removeRegion(region);
                if (m_settings.verbose)
                    logRegionMap();
                next = nextCommittedFree(list->nextFree, list);
            } else if (decommitRange(block->baseAddr, pages << kPageShift)) {
                if (m_settings.verbose)
                    log("decommitted %d page block from %p\n", int(pages), static_cast<void*>(block->baseAddr));
                block->committed = false;
                block->dirty = false;
                m_decommittedPages += pages;
                addFreeUncommitted(block);
            } else {
                if (m_settings.verbose)
                    log("Removing block %p %d\n", static_cast<void*>(block->baseAddr), int(pages));
                if (!removeBlock(block)) {
                    // No record for the split region: keep the pages and stop.
                    insertFree(block);
                    finishDecommit();
                    return;
                }
                next = nextCommittedFree(list->nextFree, list);
            }
            target -= pages;
            block = next;
        }
    }
    finishDecommit();
}

void GCHeap::finishDecommit() {
    m_peakRunPagesSinceDecommit = m_allocatedPages - m_directPages;
    if (m_settings.verbose)
        logRegionMap();
    checkForStatusReturnToNormal();
}

}  // namespace TXgc
