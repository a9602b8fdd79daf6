// GCHeap: the process-wide source of 4096-byte pages for the fixed-size
// allocator and every collector. Hands out page runs, keeps free runs in
// size-ordered lists, grows by reserving and committing address ranges, gives
// free pages back, enforces the hard and soft limits, tells memory-status
// listeners about transitions, and implements the out-of-memory abort.
//
// PUBLIC CONTRACT (other allocators and the collector depend on it; the
// private section below is the page heap's own).
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/HeapAbort.h"
#include "memory/MemoryStatus.h"
#include "memory/PageHeapSettings.h"
#include "memory/VMPI.h"

namespace TXgc {

class GC;
class FixedAllocHeap;
class HeapEntryFrame;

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
    // Creates the process instance from a copy of the settings (environment
    // limits TXGC_HEAP_LIMIT / TXGC_HEAP_SOFT_LIMIT applied on top).
    static void init(const PageHeapSettings& settings = PageHeapSettings());
    // Destroys the instance; returns the bytes still in use in the fixed-size
    // allocator (leak report).
    static size_t destroy();
    static GCHeap* instance();

    // ---- Pages ----
    void* alloc(size_t pages, int flags = heapFlagExpand, size_t alignment = 1);
    void freeNoOOM(void* item);
    // Pages of the run (or direct large region) that starts at item.
    size_t size(const void* item);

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

    // ---- Aborts (never return) ----
    [[noreturn]] void abortOutOfMemory();
    [[noreturn]] void abortObjectTooLarge();
    [[noreturn]] void abortInconsistentState(const char* text);

    // ---- Profiling hooks (called only while profilingEnabled()) ----
    bool profilingEnabled() const;
    void setProfilingEnabled(bool on);
    void profileAllocation(const void* address, size_t size);
    void profileDeallocation(const void* address, size_t size);
    void profileFreeFill(const void* address, size_t size, int fillByte);

    // ---- Accounting ----
    PageHeapSettings& settings();
    FixedAllocHeap& fixedAllocHeap();
    size_t committedPages() const;     // block table - decommitted + direct regions
    size_t heapPages() const;          // committed + external / 4096
    size_t usedPages() const;          // allocated + external / 4096
    size_t allocatedPages() const;
    size_t peakCommittedBytes() const;
    template <class Fn> void forEachGC(Fn&& fn);

    // ---- Diagnostics ----
    void dumpMemoryInfo();
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The calling thread's current entry frame, or null.
    HeapEntryFrame* currentFrame() const;

private:
    // The page heap's own state and helpers.
};

}  // namespace TXgc
