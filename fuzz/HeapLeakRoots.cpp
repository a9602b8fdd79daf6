#include "HeapLeakRoots.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"

namespace fuzzheap {
namespace {

struct RootRegion {
    const void* base;
    size_t size;
};

// Fixed storage: the registry itself allocates nothing an input would count.
RootRegion g_roots[256];
size_t g_rootCount = 0;

std::atomic<uint64_t> g_blocksOut{0};
std::atomic<uint64_t> g_blocksBack{0};
uint64_t g_outAtStart = 0;
uint64_t g_backAtStart = 0;
bool g_previousKeptBlocks = false;

void countBlockOut(const volatile void*, size_t) {
    g_blocksOut.fetch_add(1, std::memory_order_relaxed);
}

void countBlockBack(const volatile void*) {
    g_blocksBack.fetch_add(1, std::memory_order_relaxed);
}

void installCounters() {
    if (__sanitizer_install_malloc_and_free_hooks(countBlockOut, countBlockBack) == 0) {
        std::fprintf(stderr, "fuzzheap: the allocator takes no more hooks to count an input's blocks\n");
        std::abort();
    }
}

bool sameRegion(const RootRegion& root, const TXgc::GCHeap::RegionInfo& region) {
    return root.base == region.base && root.size == size_t(static_cast<const char*>(region.reserveTop) -
                                                           static_cast<const char*>(region.base));
}

}  // namespace

void showHeapToLeakChecker() {
    const std::vector<TXgc::GCHeap::RegionInfo> regions = TXgc::GCHeap::instance()->regions();
    size_t kept = 0;
    for (size_t i = 0; i < g_rootCount; i++) {
        bool present = false;
        for (const TXgc::GCHeap::RegionInfo& region : regions)
            present = present || sameRegion(g_roots[i], region);
        if (present)
            g_roots[kept++] = g_roots[i];
        else
            __lsan_unregister_root_region(g_roots[i].base, g_roots[i].size);
    }
    g_rootCount = kept;
    for (const TXgc::GCHeap::RegionInfo& region : regions) {
        bool shown = false;
        for (size_t i = 0; i < g_rootCount; i++)
            shown = shown || sameRegion(g_roots[i], region);
        if (shown)
            continue;
        if (g_rootCount == std::size(g_roots)) {
            std::fprintf(stderr,
                         "fuzzheap: the page heap has more regions than the leak checker's %zu roots\n",
                         std::size(g_roots));
            std::abort();
        }
        const RootRegion root{region.base, size_t(static_cast<const char*>(region.reserveTop) -
                                                  static_cast<const char*>(region.base))};
        __lsan_register_root_region(root.base, root.size);
        g_roots[g_rootCount++] = root;
    }
}

void startInput() {
    static const bool counting = (installCounters(), true);
    (void)counting;
    g_outAtStart = g_blocksOut.load(std::memory_order_relaxed);
    g_backAtStart = g_blocksBack.load(std::memory_order_relaxed);
}

bool inputKeepsBlocks() {
    return g_blocksOut.load(std::memory_order_relaxed) - g_outAtStart >
           g_blocksBack.load(std::memory_order_relaxed) - g_backAtStart;
}

void endInput(TXgc::GC* gc, bool collectRepeatedRuns) {
    const bool kept = inputKeepsBlocks();
    const bool secondRun = kept && g_previousKeptBlocks;
    g_previousKeptBlocks = kept && !secondRun;
    if (collectRepeatedRuns && secondRun && !TXgc::GCHeap::isInAbortState()) {
        TXgc::runInHeapEntryFrame([&] {
            TXgc::GCEntryGuard guard(gc, false);
            gc->collect(false, false);
            gc->finishLazySweeps();
        });
    }
    showHeapToLeakChecker();
}

}  // namespace fuzzheap
