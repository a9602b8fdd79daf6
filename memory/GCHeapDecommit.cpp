// Giving free pages back to the system.
#include <inttypes.h>

#include <algorithm>

#include "memory/GCHeap.h"

namespace TXgc {
namespace {

GCHeap::DecommitFn g_decommitForTesting = nullptr;

bool decommitPages(void* address, size_t bytes) {
    return g_decommitForTesting != nullptr ? g_decommitForTesting(address, bytes)
                                           : vmpiDecommitRegion(address, bytes);
}

}  // namespace

void GCHeap::setDecommitForTesting(DecommitFn fn) {
    g_decommitForTesting = fn;
}

size_t GCHeap::decommitTarget(size_t inUsePages) const {
    const size_t committed = committedPagesLocked();
    const size_t free = committed - inUsePages;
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
    if (free > kMinHeapIncrement && target < kMinHeapIncrement)
        target = kMinHeapIncrement;
    const size_t floor = m_settings.initialSize;
    if (committed < floor + target)
        target = committed > floor ? committed - floor : 0;
    return target;
}

void GCHeap::decommit() {
    lock();
    if (m_settings.returnMemory && m_notificationsEnabled)
        decommitLocked(m_allocatedPages);
    unlock();
}

void GCHeap::decommitAfterSweep() {
    lock();
    if (m_settings.returnMemory && m_notificationsEnabled)
        decommitLocked(std::max(m_allocatedPages, m_peakAllocatedSinceDecommit));
    unlock();
}

void GCHeap::decommitLocked(size_t inUsePages) {
    size_t target = decommitTarget(inUsePages);
    bool changed = true;
    while (target != 0 && changed) {
        changed = false;
        // Every change reshapes the lists, so each step walks them afresh.
        for (int i = kFreeLists - 1; i >= 0 && !changed; --i) {
            PageBlock* list = &m_freeLists[i];
            for (PageBlock* block = list->nextFree; block != list; block = block->nextFree) {
                if (!block->committed)
                    continue;
                PageRegion* region = regionOf(block->baseAddr);
                if (!m_settings.useVirtualMemory) {
                    // Only whole regions can go back to the platform allocator.
                    const bool wholeRegion =
                        block->baseAddr == region->baseAddr && block->endAddr() == region->commitTop;
                    if (!wholeRegion || block->pages > target)
                        continue;
                    target -= block->pages;
                    removeFromFreeList(block);
                    removeRegion(region);
                    changed = true;
                    break;
                }
                removeFromFreeList(block);
                if (block->pages > target)
                    addFreeCommitted(split(block, target));
                const size_t pages = block->pages;
                const size_t committed = committedPagesLocked();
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
                } else if (decommitPages(block->baseAddr, pages << kPageShift)) {
                    if (m_settings.verbose)
                        log("decommitted %d page block from %p\n", int(pages),
                            static_cast<void*>(block->baseAddr));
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
                        target = 0;
                        break;
                    }
                }
                target -= pages;
                changed = true;
                break;
            }
        }
    }
    m_peakAllocatedSinceDecommit = m_allocatedPages;
    if (m_settings.verbose)
        logRegionMap();
    checkForStatusReturnToNormal();
}

}  // namespace TXgc
