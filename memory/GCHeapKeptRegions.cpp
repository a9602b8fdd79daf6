// Freed direct regions kept mapped for the next request of the same size.
// They count as committed (the limits see them) but never as in use, and any
// call that wants memory back (a decommit outside a sweep, a request near a
// limit, destruction) gives them up first.
#include "memory/GCHeap.h"

namespace TXgc {

size_t GCHeap::keptDirectPages() const {
    lock();
    const size_t pages = m_keptDirectPages;
    unlock();
    return pages;
}

void* GCHeap::takeKeptRegion(size_t pages, size_t alignment) {
    for (PageRegion** link = &m_keptRegions; *link != nullptr; link = &(*link)->next) {
        PageRegion* region = *link;
        // Only an exact fit: the region's length is the size of the run.
        if (region->describedPages() != pages || paddingFor(region->baseAddr, alignment) != 0)
            continue;
        *link = region->next;
        --m_keptRegionCount;
        m_keptDirectPages -= pages;
        region->next = m_regions;
        m_regions = region;
        m_directPages += pages;
        return region->baseAddr;
    }
    return nullptr;
}

bool GCHeap::keepRegion(PageRegion* region) {
    const size_t pages = region->describedPages();
    if (!m_settings.useVirtualMemory || pages > kKeptPagesLimit)
        return false;
    // Room for it: the oldest kept regions go first.
    while (m_keptRegionCount >= kKeptRegions || m_keptDirectPages + pages > kKeptPagesLimit) {
        PageRegion** oldest = &m_keptRegions;
        while ((*oldest)->next != nullptr)
            oldest = &(*oldest)->next;
        PageRegion* gone = *oldest;
        *oldest = nullptr;
        releaseKeptRegion(gone);
    }
    region->keptAtSweep = m_sweeps;
    region->next = m_keptRegions;
    m_keptRegions = region;
    ++m_keptRegionCount;
    m_keptDirectPages += pages;
    return true;
}

// The region is already off the kept list.
void GCHeap::releaseKeptRegion(PageRegion* region) {
    --m_keptRegionCount;
    m_keptDirectPages -= region->describedPages();
    releaseRegionMemory(region->baseAddr, size_t(region->reserveTop - region->baseAddr));
    freeRegionRecord(region);
}

void GCHeap::releaseKeptRegions() {
    while (PageRegion* region = m_keptRegions) {
        m_keptRegions = region->next;
        releaseKeptRegion(region);
    }
}

void GCHeap::ageKeptRegions() {
    ++m_sweeps;
    for (PageRegion** link = &m_keptRegions; *link != nullptr;) {
        PageRegion* region = *link;
        if (m_sweeps - region->keptAtSweep < kKeptForSweeps) {
            link = &region->next;
            continue;
        }
        *link = region->next;
        releaseKeptRegion(region);
    }
}

}  // namespace TXgc
