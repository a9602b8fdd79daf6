// Diagnostics of the page heap: the gross memory statistics, the region map,
// and the inspection used by tests.
#include <inttypes.h>

#include "memory/GC.h"
#include "memory/GCHeap.h"

namespace TXgc {

void GCHeap::dumpMemoryInfo() {
    vmpiSpinLockAcquire(&m_statsLock);
    const bool running = m_dumping;
    m_dumping = true;
    vmpiSpinLockRelease(&m_statsLock);
    if (running)
        return;

    const size_t privateBytes = vmpiPrivateBytes() * vmpiPageSize();
    lock();
    forEachGC([](GC* gc) { gc->dumpCollectorStats(); });
    logGrossStats(privateBytes);
    if (m_settings.verbose)
        logRegionMap();
    unlock();

    vmpiSpinLockAcquire(&m_statsLock);
    m_dumping = false;
    vmpiSpinLockRelease(&m_statsLock);
}

void GCHeap::logStatLine(const char* label, size_t bytes, size_t ofBytes) {
    const unsigned pages = unsigned(bytes >> kPageShift);
    const unsigned percent = ofBytes != 0 ? unsigned(bytes * 100 / ofBytes) : 0;
    if (bytes > 1024 * 1024)
        log("%s %u (%.1fM) %u%%\n", label, pages, double(bytes) / (1024.0 * 1024.0), percent);
    else
        log("%s %u (%uK) %u%%\n", label, pages, unsigned(bytes >> 10), percent);
}

void GCHeap::logGrossStats(size_t privateBytes) {
    const size_t committedBytes = committedPagesLocked() << kPageShift;
    const size_t freeBytes = (committedPagesLocked() - m_allocatedPages) << kPageShift;
    size_t unmanagedBytes = 0;
    size_t unmanagedInUse = 0;
    if (m_fixedConstructed) {
        unmanagedBytes = fixedAllocHeapPtr()->totalPages() << kPageShift;
        unmanagedInUse = fixedAllocHeapPtr()->bytesInUse();
    }
    size_t managedBytes = 0;
    size_t managedInUse = 0;
    forEachGC([&](GC* gc) {
        managedBytes += gc->pagesOwned() << kPageShift;
        managedInUse += gc->bytesInUse();
    });
    const size_t otherBytes = privateBytes > committedBytes ? privateBytes - committedBytes : 0;

    log("[mem] ------- gross stats -----\n");
    logStatLine("[mem] private", privateBytes, privateBytes);
    logStatLine("[mem]\t txgc", committedBytes, privateBytes);
    logStatLine("[mem]\t\t unmanaged", unmanagedBytes, privateBytes);
    logStatLine("[mem]\t\t managed", managedBytes, privateBytes);
    logStatLine("[mem]\t\t free", freeBytes, privateBytes);
    logStatLine("[mem]\t other", otherBytes, privateBytes);
    logStatLine("[mem] \tunmanaged overhead ",
                unmanagedBytes > unmanagedInUse ? unmanagedBytes - unmanagedInUse : 0, unmanagedBytes);
    logStatLine("[mem] \tmanaged overhead ", managedBytes > managedInUse ? managedBytes - managedInUse : 0,
                managedBytes);
    log("[mem] number of collectors %u\n", unsigned(m_gcs.count()));
    log("[mem] -------- gross stats end -----\n");
}

void GCHeap::logRegionMap() {
    log("Heap representation format: \n");
    log("region base address - commitTop/reserveTop\n");
    log("[0 == free, 1 == committed, - = uncommitted]*\n");
    constexpr size_t kLine = 128;
    char line[kLine + 2];
    // Regions in address order, without allocating: pick the next higher base each time.
    uintptr_t after = 0;
    bool first = true;
    for (;;) {
        const PageRegion* region = nullptr;
        for (const PageRegion* r = m_regions; r != nullptr; r = r->next) {
            const uintptr_t base = reinterpret_cast<uintptr_t>(r->baseAddr);
            if ((first || base > after) &&
                (region == nullptr || base < reinterpret_cast<uintptr_t>(region->baseAddr)))
                region = r;
        }
        if (region == nullptr)
            break;
        first = false;
        after = reinterpret_cast<uintptr_t>(region->baseAddr);
        log("0x%" PRIxPTR " -  0x%" PRIxPTR "/0x%" PRIxPTR "\n", after,
            reinterpret_cast<uintptr_t>(region->commitTop), reinterpret_cast<uintptr_t>(region->reserveTop));
        size_t used = 0;
        auto put = [&](char c, size_t count) {
            while (count-- != 0) {
                line[used++] = c;
                if (used == kLine) {
                    line[used++] = '\n';
                    line[used] = '\0';
                    log("%s", line);
                    used = 0;
                }
            }
        };
        const size_t described = region->describedPages();
        if (region->isDirect()) {
            put('1', described);
        } else {
            for (size_t i = size_t(region->firstBlockIndex), end = i + described; i < end;
                 i += m_blocks[i].pages) {
                const PageBlock& b = m_blocks[i];
                put(!b.isFree() ? '1' : b.committed ? '0' : '-', b.pages);
            }
        }
        put('-', size_t(region->reserveTop - region->commitTop) >> kPageShift);
        if (used != 0) {
            line[used++] = '\n';
            line[used] = '\0';
            log("%s", line);
        }
    }
}

// ---- Inspection ------------------------------------------------------------

std::vector<GCHeap::RegionInfo> GCHeap::regions() const {
    std::vector<RegionInfo> out;
    lock();
    for (const PageRegion* r = m_regions; r != nullptr; r = r->next)
        out.push_back(RegionInfo{r->baseAddr, r->reserveTop, r->commitTop, r->isDirect()});
    unlock();
    return out;
}

std::vector<GCHeap::FreeRunInfo> GCHeap::freeList(int index) const {
    std::vector<FreeRunInfo> out;
    lock();
    const PageBlock* list = &m_freeLists[index];
    for (const PageBlock* b = list->nextFree; b != list; b = b->nextFree)
        out.push_back(FreeRunInfo{b->baseAddr, b->pages, b->committed, b->dirty});
    unlock();
    return out;
}

size_t GCHeap::describedPages() const {
    lock();
    const size_t pages = m_blocksLen;
    unlock();
    return pages;
}

size_t GCHeap::blockTablePages() const {
    lock();
    const size_t pages = m_tablePages;
    unlock();
    return pages;
}

size_t GCHeap::decommittedPages() const {
    lock();
    const size_t pages = m_decommittedPages;
    unlock();
    return pages;
}

size_t GCHeap::directRegionPages() const {
    lock();
    const size_t pages = m_directPages;
    unlock();
    return pages;
}

const char* GCHeap::checkInvariants() const {
    lock();
    const char* problem = nullptr;
    auto fail = [&](const char* text) {
        if (problem == nullptr)
            problem = text;
    };
    const uintptr_t tableLow = reinterpret_cast<uintptr_t>(m_blocks);
    const uintptr_t tableHigh = reinterpret_cast<uintptr_t>(m_blocks + m_blocksLen);

    // Free lists: well linked, heads only, each run in the list its size and state call for.
    size_t listed = 0;
    for (int i = 0; i < kFreeLists && problem == nullptr; ++i) {
        const PageBlock* list = &m_freeLists[i];
        size_t lastSorted = 0;
        size_t steps = 0;
        for (const PageBlock* b = list->nextFree; b != list; b = b->nextFree) {
            const uintptr_t address = reinterpret_cast<uintptr_t>(b);
            if (address < tableLow || address >= tableHigh || ++steps > m_blocksLen) {
                fail("free-list link outside the block table");
                break;
            }
            if (b->nextFree->prevFree != b)
                fail("free-list links disagree");
            if (b->pages == 0)
                fail("free list holds an inner page");
            if (b->committed && freeListIndex(b->pages) != i)
                fail("committed run in the wrong free list");
            if (!b->committed && i != kFreeLists - 1)
                fail("decommitted run outside the last free list");
            if (b->committed && b->pages >= kSortedRunPages) {
                if (b->pages < lastSorted)
                    fail("free list out of size order");
                lastSorted = b->pages;
            }
            ++listed;
        }
    }

    // Regions and the runs they hold.
    size_t described = 0;
    size_t direct = 0;
    size_t inUse = 0;
    size_t decommitted = 0;
    size_t freeRuns = 0;
    for (const PageRegion* r = m_regions; r != nullptr && problem == nullptr; r = r->next) {
        if (r->baseAddr >= r->commitTop && !(r->isDirect() && r->baseAddr == r->commitTop))
            fail("empty region");
        if (r->commitTop > r->reserveTop)
            fail("region committed beyond its reservation");
        const size_t pages = r->describedPages();
        if (r->isDirect()) {
            direct += pages;
            continue;
        }
        described += pages;
        const size_t first = size_t(r->firstBlockIndex);
        if (first + pages > m_blocksLen) {
            fail("region beyond the block table");
            break;
        }
        for (size_t k = 0; k < pages; ++k)
            if (m_blocks[first + k].baseAddr != r->baseAddr + (k << kPageShift))
                fail("descriptor address mismatch");
        if (m_blocks[first].previousPages != 0)
            fail("region start follows a run");
        size_t previous = 0;
        for (size_t i = first, end = first + pages; i < end && problem == nullptr;) {
            const PageBlock& b = m_blocks[i];
            if (b.pages == 0 || i + b.pages > end) {
                fail("run crosses its region or has no length");
                break;
            }
            if (i != first && b.previousPages != previous)
                fail("previousPages out of step");
            for (size_t k = 1; k < b.pages; ++k)
                if (m_blocks[i + k].pages != 0)
                    fail("inner page starts a run");
            if (b.isFree()) {
                ++freeRuns;
                if (!b.committed)
                    decommitted += b.pages;
            } else {
                if (b.nextFree != nullptr)
                    fail("run in use has a free-list link");
                if (!b.committed)
                    fail("run in use is not committed");
                inUse += b.pages;
            }
            previous = b.pages;
            i += b.pages;
        }
    }
    if (problem == nullptr) {
        if (described != m_blocksLen)
            fail("regions do not cover the block table");
        if (direct != m_directPages)
            fail("direct-region count is off");
        size_t kept = 0;
        size_t keptRegions = 0;
        for (const PageRegion* r = m_keptRegions; r != nullptr; r = r->next) {
            kept += r->describedPages();
            ++keptRegions;
            if (!r->isDirect() || regionOf(r->baseAddr) != nullptr)
                fail("a kept region is in use");
        }
        if (kept != m_keptDirectPages || keptRegions != m_keptRegionCount)
            fail("kept-region count is off");
        if (inUse + direct != m_allocatedPages)
            fail("allocated-page count is off");
        if (decommitted != m_decommittedPages)
            fail("decommitted-page count is off");
        if (freeRuns != listed)
            fail("a free run is missing from the free lists");
        if (m_blocks != nullptr) {
            const PageRegion* r = regionOf(m_blocks);
            if (r == nullptr || r->isDirect()) {
                fail("the block table is outside the heap");
            } else {
                const PageBlock* run = runHolding(r, m_blocks);
                if (run->baseAddr != reinterpret_cast<char*>(m_blocks) || run->isFree() ||
                    run->pages != m_tablePages)
                    fail("the block table's pages are not one run in use");
            }
        }
    }
    unlock();
    return problem;
}

}  // namespace TXgc
