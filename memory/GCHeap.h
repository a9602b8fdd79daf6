// GCHeap: the process-wide source of 4096-byte pages for the fixed-size
// allocator and every collector. Hands out page runs, keeps free runs in
// size-ordered lists, grows by reserving and committing address ranges, gives
// free pages back, enforces the hard and soft limits, tells memory-status
// listeners about transitions, and implements the out-of-memory abort.
//
// PUBLIC CONTRACT (other allocators and the collector depend on it; the
// private section below is the page heap's own).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "memory/FixedAllocHeap.h"
#include "memory/HeapAbort.h"
#include "memory/MemoryStatus.h"
#include "memory/PageBlock.h"
#include "memory/PageHeapSettings.h"
#include "memory/SafeList.h"
#include "memory/VMPI.h"

namespace TXgc {

class GC;
class HeapEntryFrame;
class AbortUnwindObject;

constexpr size_t kPageSize = 4096;
constexpr unsigned kPageShift = 12;

enum HeapFlags : int {
    heapFlagExpand = 1,     // may grow the heap
    heapFlagZero = 2,       // zero the pages unless known clean
    heapFlagUnused = 4,     // accepted, no effect
    heapFlagMayFail = 8,    // return null instead of aborting
    heapFlagNoStatus = 16,  // no status notifications or limit checks during the call
};

class GCHeap {
public:
    // ---- Lifecycle ----
    static void initEntryLock();
    static void resetEntryLock();
    static vmpi_spin_lock_t* entryLock();
    // Creates the process instance from a copy of the settings (whose
    // constructor has read TXGC_HEAP_LIMIT / TXGC_HEAP_SOFT_LIMIT).
    static void init(const PageHeapSettings& settings = PageHeapSettings());
    // Destroys the instance; returns the bytes still in use in the fixed-size
    // allocator (leak report).
    static size_t destroy();
    static GCHeap* instance();
    // Whether there is an instance and it is aborting after running out of memory.
    static bool isAborting() {
        GCHeap* heap = instance();
        return heap != nullptr && heap->status() == memoryStatusAbort;
    }

    // ---- Pages ----
    void* alloc(size_t pages, int flags = heapFlagExpand, size_t alignment = 1);
    void freeNoOOM(void* item);
    // Pages of the run (or direct large region) that starts at item.
    size_t size(const void* item);
    // The run in use (or direct large region) that holds address: false when
    // the address is not in the heap or lies in a free run.
    bool findRun(const void* address, void*& start, size_t& pages);

    // ---- Listeners and collectors ----
    void addMemoryStatusListener(MemoryStatusListener* listener);
    void removeMemoryStatusListener(MemoryStatusListener* listener);
    void addGC(GC* gc);
    void removeGC(GC* gc);

    // ---- Memory pressure ----
    // Asks listeners to free bytes / 4096 pages; -1 asks every listener.
    void signalFreeMemory(intptr_t bytes);
    // systemMalloc's first failure: a free-memory signal for `pages`. Returns
    // false when a signal is already running (the caller then aborts).
    bool signalSystemAllocFailure(size_t pages);
    MemoryStatus status() const;
    static bool isInAbortState();
    // Gives free committed pages back to the system (inside the free-memory
    // signal, and through decommitAfterSweep).
    void decommit();
    // The collectors' decommit after every sweep. A collector's cycle frees
    // most of what it allocated only at its sweep and needs it again in the
    // next cycle, so the pages of heap runs in use at the peak of each of the
    // last few cycles count as in use here: returning them would only have
    // them committed (and faulted in) again, as cycles that end at different
    // points of a steady workload reach different peaks.
    void decommitAfterSweep();
    // Collects and gives back free pages: a free-memory signal for bytes
    // (-1: as much as possible), then a decommit.
    void reclaimMemory(intptr_t bytes);

    // ---- Aborts (never return) ----
    [[noreturn]] void abortOutOfMemory();
    [[noreturn]] void abortObjectTooLarge();
    [[noreturn]] void abortInconsistentState(const char* text);

    // ---- Profiling hooks (called only while profilingEnabled()) ----
    bool profilingEnabled() const { return m_profiling.load(std::memory_order_relaxed); }
    void setProfilingEnabled(bool on);
    void profileAllocation(const void* address, size_t size);
    void profileDeallocation(const void* address, size_t size);
    // Freed memory is filled while profiling, with a byte that says who freed it.
    static constexpr int kFixedFreeFill = 0xED;     // a fixed allocator
    static constexpr int kSweptFreeFill = 0xBA;     // the collector's sweep
    static constexpr int kExplicitFreeFill = 0xCA;  // an explicit free of a collected object
    void profileFreeFill(const void* address, size_t size, int fillByte);

    // ---- Accounting ----
    PageHeapSettings& settings();
    FixedAllocHeap& fixedAllocHeap();
    size_t committedPages() const;  // block table - decommitted + direct regions (kept ones too)
    size_t heapPages() const;       // committed + external / 4096
    size_t usedPages() const;       // allocated + external / 4096
    size_t allocatedPages() const;
    size_t peakCommittedBytes() const;
    size_t externalBytes() const;
    template <class Fn>
    void forEachGC(Fn&& fn);

    // ---- Diagnostics ----
    void dumpMemoryInfo();
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The calling thread's current entry frame, or null.
    HeapEntryFrame* currentFrame() const;

    // ---- Inspection (diagnostics and tests) ----
    static constexpr int kFreeLists = 30;
    static int freeListIndex(size_t pages);
    struct RegionInfo {
        const void* base;
        const void* reserveTop;
        const void* commitTop;
        bool direct;
    };
    std::vector<RegionInfo> regions() const;  // newest first
    struct FreeRunInfo {
        const void* base;
        size_t pages;
        bool committed;
        bool dirty;
    };
    std::vector<FreeRunInfo> freeList(int index) const;
    size_t describedPages() const;  // length of the block table
    size_t blockTablePages() const;
    size_t decommittedPages() const;
    size_t directRegionPages() const;
    // Pages of the direct regions given back but kept mapped for a later
    // request of the same size.
    size_t keptDirectPages() const;
    // Every call the heap has made to the platform to reserve, commit,
    // decommit or release address space. A workload that allocates and drops
    // the same amount each round should stop adding to these once warm.
    struct MappingCalls {
        size_t reserves = 0;
        size_t commits = 0;
        size_t decommits = 0;
        size_t releases = 0;
        size_t total() const { return reserves + commits + decommits + releases; }
    };
    MappingCalls mappingCalls() const;
    // Walks every structure and returns a description of the first broken
    // invariant, or null when the heap is consistent.
    const char* checkInvariants() const;
    // Replaces the platform's decommit so that tests can make it fail; null
    // restores vmpiDecommitRegion.
    using DecommitFn = bool (*)(void* address, size_t size);
    static void setDecommitForTesting(DecommitFn fn);

private:
    friend class HeapEntryFrame;
    friend class AbortUnwindObject;

    static constexpr size_t kMinHeapIncrement = 32;      // pages; also the smallest decommit
    static constexpr size_t kDirectRegionPages = 256;    // requests this large get their own region
    static constexpr size_t kDefaultReservePages = 512;  // 2 MB reservations for small increments
    static constexpr size_t kSortedRunPages = 16;        // runs from here on are kept sorted by size
    // Page counts are 32-bit quantities throughout.
    static constexpr size_t kMaxRequestPages = 0xFFFFFFFFu;

    explicit GCHeap(const PageHeapSettings& settings);
    ~GCHeap();
    void start();
    size_t destroyInstance();
    void releaseAllRegions();
    void lock() const { vmpiSpinLockAcquire(&m_lock); }
    void unlock() const { vmpiSpinLockRelease(&m_lock); }

    // Sizes (lock held).
    size_t committedPagesLocked() const {
        return m_blocksLen - m_decommittedPages + m_directPages + m_keptDirectPages;
    }
    size_t heapPagesLocked() const { return committedPagesLocked() + m_externalBytes / kPageSize; }
    size_t usedPagesLocked() const { return m_allocatedPages + m_externalBytes / kPageSize; }
    bool hardLimitExceeded(size_t extraPages) const;
    bool softLimitExceeded(size_t extraPages) const;
    void notePeak();

    // Allocation (lock held).
    void* allocHelper(size_t pages, bool expand, bool& zero, size_t alignment);
    PageBlock* allocBlock(size_t pages, bool& zero, size_t alignment);
    PageBlock* uncommittedCandidate(PageBlock* block, size_t pages, size_t alignment, size_t& needed);
    PageBlock* commitBlock(PageBlock* start, size_t needed);
    void* allocDirect(size_t pages, size_t alignment);
    void freeLocked(void* item);
    void freeDirect(PageRegion* region);

    // Kept direct regions (lock held). A steady workload drops its large
    // results at every sweep and makes them again, of the same sizes, in the
    // next cycle: mapping each anew costs faults, zeroing and TLB shootdowns.
    void* takeKeptRegion(size_t pages, size_t alignment);
    bool keepRegion(PageRegion* region);
    void releaseKeptRegion(PageRegion* region);
    void releaseKeptRegions();
    // After a sweep: gives back those no request has taken for a few cycles.
    void ageKeptRegions();

    // The platform's address-space calls, counted (lock held).
    char* reserveRange(void* hint, size_t bytes);
    bool decommitRange(char* base, size_t bytes);
    void releaseRange(char* base, size_t bytes);

    // Runs and free lists (lock held).
    static size_t paddingFor(const char* base, size_t alignment);
    PageBlock* nextBlock(PageBlock* block);
    PageBlock* prevBlock(PageBlock* block);
    PageBlock* split(PageBlock* block, size_t pages);
    void merge(PageBlock* block, PageBlock* next);
    void insertFree(PageBlock* block);
    void insertFreeBefore(PageBlock* block, PageBlock* position);
    void removeFromFreeList(PageBlock* block);
    void addFreeCommitted(PageBlock* block);
    void addFreeUncommitted(PageBlock* block);
    PageRegion* regionOf(const void* address) const;
    PageBlock* runHolding(const PageRegion* region, const void* address) const;
    bool commitRange(char* base, size_t pages);
    void decommitFailedCommit(PageBlock* block, size_t committedBefore);

    // Growth and shrinking (lock held).
    bool expandHeap(size_t request);
    PageRegion* lastHeapRegion() const;
    bool regionRecordAvailable() const;
    PageRegion* newRegionRecord();
    void freeRegionRecord(PageRegion* region);
    bool ensureRegionRecord();
    void startRecordPage(char* page);
    void moveBlockTable(PageBlock* to);
    void rebaseLinks(uintptr_t low, uintptr_t high, ptrdiff_t delta);
    void removeDescriptors(size_t first, size_t count);
    void unlinkRegion(PageRegion* region);
    void releaseRegionMemory(char* base, size_t bytes);
    void removeRegion(PageRegion* region);
    bool removeBlock(PageBlock* block);
    // afterSweep: a target below one batch waits for a later sweep rather
    // than growing to a batch that the next cycle would commit again.
    size_t decommitTarget(size_t inUsePages, bool afterSweep) const;
    void decommitLocked(size_t inUsePages, bool afterSweep = false);
    static PageBlock* nextCommittedFree(PageBlock* block, PageBlock* list);
    void finishDecommit();

    // Status and limits (lock held).
    void checkForLimits();
    void sendFreeMemorySignal(size_t pages);
    void checkForStatusReturnToNormal();
    void statusChangeNotify(MemoryStatus to);
    void statusChangeNotify(MemoryStatus from, MemoryStatus to);
    [[noreturn]] void abortLocked();
    [[noreturn]] void abortObjectTooLargeLocked();
    [[noreturn]] void abortInconsistentLocked(const char* text);
    static void unlinkUnwindObject(AbortUnwindObject* object);
    [[noreturn]] void abortForListAdd(SafeListBase::AddResult result);

    // Diagnostics (lock held).
    void logRegionMap();
    void logGrossStats(size_t privateBytes);
    void logStatLine(const char* label, size_t bytes, size_t ofBytes);

    FixedAllocHeap* fixedAllocHeapPtr();

    PageHeapSettings m_settings;

    // Address ranges and the page descriptors.
    PageRegion* m_regions = nullptr;
    PageRegion* m_freeRecords = nullptr;  // released region records
    char* m_recordCursor = nullptr;       // next unused record in the current record page
    char* m_recordPageEnd = nullptr;
    char* m_recordPageList = nullptr;  // each record page starts with a link to the previous one
    size_t m_recordPages = 0;
    PageBlock* m_blocks = nullptr;
    size_t m_blocksLen = 0;
    size_t m_tablePages = 0;
    PageBlock m_freeLists[kFreeLists];

    // Counters, in pages unless named otherwise.
    size_t m_decommittedPages = 0;
    size_t m_directPages = 0;
    // Freed direct regions still mapped, newest first; a few, of bounded
    // size, each given back after some sweeps without a taker.
    static constexpr size_t kKeptRegions = 16;
    static constexpr size_t kKeptPagesLimit = 16384;  // 64 MB
    static constexpr size_t kKeptForSweeps = 4;
    PageRegion* m_keptRegions = nullptr;
    size_t m_keptRegionCount = 0;
    size_t m_keptDirectPages = 0;
    size_t m_sweeps = 0;
    MappingCalls m_mappingCalls;
    size_t m_allocatedPages = 0;
    // Pages of heap runs in use (direct regions aside: they have their own
    // keeping), at the peak since the last decommit and at the peaks of the
    // cycles before it.
    static constexpr size_t kRememberedSweepPeaks = 4;
    size_t m_peakRunPagesSinceDecommit = 0;
    size_t m_sweepPeaks[kRememberedSweepPeaks] = {};
    size_t m_nextSweepPeak = 0;
    size_t m_peakCommittedBytes = 0;
    size_t m_externalBytes = 0;  // raised by nothing in this system; part of the size formulas

    mutable vmpi_spin_lock_t m_lock;
    std::atomic<MemoryStatus> m_status{memoryStatusNormal};
    MemoryStatus m_statusBeforeAbort = memoryStatusNormal;
    bool m_notificationsEnabled = true;
    bool m_notificationBeingSent = false;
    bool m_abortNotified = false;
    size_t m_entryCount = 0;  // live active HeapEntryFrames (under the entry lock)
    uint32_t m_destroyDeferred = 0;
    vmpi_thread_key_t m_frameKey{};
    std::atomic<bool> m_profiling{false};
    vmpi_spin_lock_t m_statsLock;
    bool m_dumping = false;  // under m_statsLock

    SafeList<GC> m_gcs;
    SafeList<MemoryStatusListener> m_listeners;

    alignas(FixedAllocHeap) unsigned char m_fixedStorage[sizeof(FixedAllocHeap)];
    bool m_fixedConstructed = false;
};

template <class Fn>
void GCHeap::forEachGC(Fn&& fn) {
    SafeList<GC>::Walk walk(m_gcs, false);
    while (GC* gc = walk.next())
        fn(gc);
}

}  // namespace TXgc
