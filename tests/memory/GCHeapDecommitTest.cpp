// Giving pages back: the decommit target, its floor and minimum, recommitting,
// whole regions, the mode without virtual memory and refused decommits.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/memory/GCHeapTestSupport.h"

namespace TXgc::testing {
namespace {

using GCHeapDecommit = HeapTest;

// What the heap should give back: everything above a quarter free, at least
// 32 pages once more than 32 are free, never below the initial size.
// After a sweep, pages in use at the peak since the last decommit count as
// in use (inUse).
size_t expectedDecommit(GCHeap& heap, size_t inUse) {
    const size_t committed = heap.committedPages();
    const size_t free = committed - inUse;
    if (free * 100 <= committed * 25)
        return 0;
    size_t target = (free * 100 - committed * 25) / 100;
    if (free > 32 && target < 32)
        target = 32;
    const size_t floor = heap.settings().initialSize;
    return committed < floor + target ? (committed > floor ? committed - floor : 0) : target;
}

size_t expectedDecommit(GCHeap& heap) {
    return expectedDecommit(heap, heap.allocatedPages());
}

TEST_F(GCHeapDecommit, GivesBackWhatIsFreeAboveAQuarter) {
    GCHeap& heap = start(32);
    std::vector<void*> runs;
    for (int i = 0; i < 10; ++i)
        runs.push_back(heap.alloc(40));
    for (int i = 0; i < 8; ++i)
        heap.freeNoOOM(runs[size_t(i)]);
    const size_t committed = heap.committedPages();
    const size_t expected = expectedDecommit(heap);
    ASSERT_GT(expected, 32u);

    heap.decommit();
    EXPECT_EQ(heap.committedPages(), committed - expected);
    EXPECT_EQ(heap.decommittedPages(), expected);
    const auto last = heap.freeList(GCHeap::kFreeLists - 1);
    ASSERT_FALSE(last.empty());
    EXPECT_FALSE(last.back().committed) << "decommitted runs wait at the end of the last list";
    EXPECT_FALSE(last.back().dirty);
    EXPECT_HEAP_CONSISTENT(heap);
}

// After a sweep: everything above a quarter free, counting as in use the
// pages of heap runs in use at the peaks of the last four cycles, and only a
// whole batch (32 pages or more).
size_t expectedAfterSweep(GCHeap& heap, size_t inUse) {
    const size_t committed = heap.committedPages();
    const size_t free = committed > inUse ? committed - inUse : 0;
    if (free * 100 <= committed * 25)
        return 0;
    const size_t target = (free * 100 - committed * 25) / 100;
    if (target < 32)
        return 0;
    const size_t floor = heap.settings().initialSize;
    return committed < floor + target ? (committed > floor ? committed - floor : 0) : target;
}

// After a sweep the pages a collector used in its last cycles stay committed
// for the next one (cycles of a steady workload end at different points and
// reach different peaks); what none of them needed goes back.
TEST_F(GCHeapDecommit, AfterASweepKeepsWhatTheLastCyclesUsedAtTheirPeaks) {
    GCHeap& heap = start(32);
    std::vector<void*> runs;
    for (int i = 0; i < 10; ++i)
        runs.push_back(heap.alloc(40));
    for (int i = 0; i < 8; ++i)
        heap.freeNoOOM(runs[size_t(i)]);
    const size_t committed = heap.committedPages();
    ASSERT_GT(expectedDecommit(heap), 32u);

    for (int sweep = 1; sweep <= 4; ++sweep) {
        heap.decommitAfterSweep();
        EXPECT_EQ(heap.committedPages(), committed)
            << "sweep " << sweep << " remembers the first cycle's peak";
    }
    // The first cycle's peak is forgotten: what the last four needed stays.
    const size_t expected = expectedAfterSweep(heap, heap.allocatedPages());
    ASSERT_GT(expected, 0u);
    heap.decommitAfterSweep();
    EXPECT_EQ(heap.committedPages(), committed - expected);

    // A smaller peak is kept as well; the plain rule would give back more.
    heap.freeNoOOM(heap.alloc(40));
    const size_t keepingThePeak = expectedAfterSweep(heap, heap.allocatedPages() + 40);
    const size_t plain = expectedDecommit(heap);
    ASSERT_LT(keepingThePeak, plain);
    const size_t before = heap.committedPages();
    heap.decommitAfterSweep();
    EXPECT_EQ(heap.committedPages(), before - keepingThePeak);
    const size_t rest = expectedDecommit(heap);
    EXPECT_GT(rest, 0u);
    heap.decommit();
    EXPECT_EQ(heap.committedPages(), before - keepingThePeak - rest);
    EXPECT_HEAP_CONSISTENT(heap);
}

// Less than a batch above the quarter: the decommit after a sweep leaves it
// for a later one, where the plain decommit would round it up to a batch.
TEST_F(GCHeapDecommit, AfterASweepAPartBatchWaits) {
    GCHeap& heap = start(32);
    std::vector<void*> runs;
    for (int i = 0; i < 10; ++i)
        runs.push_back(heap.alloc(40));
    heap.freeNoOOM(runs[0]);
    for (int sweep = 0; sweep < 4; ++sweep)
        heap.decommitAfterSweep();
    const size_t committed = heap.committedPages();
    ASSERT_EQ(expectedAfterSweep(heap, heap.allocatedPages()), 0u);
    ASSERT_EQ(expectedDecommit(heap), 32u);
    heap.decommitAfterSweep();
    EXPECT_EQ(heap.committedPages(), committed);
    heap.decommit();
    EXPECT_EQ(heap.committedPages(), committed - 32);
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapDecommit, NeverGoesBelowTheInitialSize) {
    GCHeap& heap = start(512);
    heap.freeNoOOM(heap.alloc(200));
    const size_t committed = heap.committedPages();
    ASSERT_GT(committed, 512u);
    heap.decommit();
    EXPECT_EQ(heap.committedPages(), 512u);
    heap.decommit();
    EXPECT_EQ(heap.committedPages(), 512u);
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapDecommit, TakesAtLeast32PagesOnceMoreAreFree) {
    GCHeap& heap = start(32);
    void* fill = heap.alloc(freePages(heap));
    heap.alloc(100);
    heap.freeNoOOM(fill);
    // Leave a little more than a quarter free, so that the raw target is small.
    while (true) {
        const size_t committed = heap.committedPages();
        const size_t free = committed - heap.allocatedPages();
        if (free * 100 <= committed * 25 || (free * 100 - committed * 25) / 100 < 32)
            break;
        heap.alloc(1);
    }
    const size_t committed = heap.committedPages();
    const size_t free = committed - heap.allocatedPages();
    ASSERT_GT(free * 100, committed * 25);
    ASSERT_GT(free, 32u);

    heap.decommit();
    EXPECT_EQ(heap.committedPages(), committed - 32);
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapDecommit, DoesNothingWhenReturningMemoryIsOff) {
    PageHeapSettings settings = settingsWithInitialSize(32);
    settings.returnMemory = false;
    GCHeap& heap = start(settings);
    heap.freeNoOOM(heap.alloc(200));
    const size_t committed = heap.committedPages();
    heap.decommit();
    EXPECT_EQ(heap.committedPages(), committed);
}

struct RecommitCase {
    bool commitAfterMerge;
};

class GCHeapRecommit : public HeapTest, public ::testing::WithParamInterface<RecommitCase> {};

TEST_P(GCHeapRecommit, DecommittedPagesComeBackZeroed) {
    PageHeapSettings settings = settingsWithInitialSize(32);
    settings.commitAfterMerge = GetParam().commitAfterMerge;
    settings.verbose = true;
    GCHeap& heap = start(settings);
    auto* run = static_cast<unsigned char*>(heap.alloc(200));
    memset(run, 0x5A, 200 * kPageSize);
    heap.freeNoOOM(run);
    heap.decommit();
    const size_t decommitted = heap.decommittedPages();
    ASSERT_GT(decommitted, 0u);

    // Longer than the decommitted run, shorter than it and the committed run
    // after it, and more than all committed free pages: the search must
    // recommit and merge.
    const auto last = heap.freeList(GCHeap::kFreeLists - 1);
    ASSERT_FALSE(last.empty());
    ASSERT_FALSE(last.back().committed);
    ASSERT_EQ(last.back().pages, decommitted);
    const size_t pages = decommitted + 3;
    ASSERT_LT(freePages(heap), pages);
    auto* again = static_cast<unsigned char*>(heap.alloc(pages, heapFlagExpand | heapFlagZero));
    EXPECT_EQ(heap.decommittedPages(), 0u);
    EXPECT_TRUE(std::all_of(again, again + pages * kPageSize, [](unsigned char b) { return b == 0; }));
    EXPECT_NE(capturedLog().find("recommitted " + std::to_string(decommitted) + " pages\n"),
              std::string::npos);
    EXPECT_EQ(heap.regions().size(), 1u) << "no growth was needed";
    EXPECT_HEAP_CONSISTENT(heap);
}

INSTANTIATE_TEST_SUITE_P(CommitModes, GCHeapRecommit,
                         ::testing::Values(RecommitCase{true}, RecommitCase{false}),
                         [](const ::testing::TestParamInfo<RecommitCase>& info) {
                             return info.param.commitAfterMerge ? "MergeThenCommit" : "CommitEachPiece";
                         });

TEST_F(GCHeapDecommit, ReleasesARegionThatIsWhollyFree) {
    GCHeap& heap = start(512);
    const auto first = heap.regions()[0];
    // Fill the first region with 40-page runs kept apart by one page in use.
    std::vector<void*> runs;
    while (freePages(heap) >= 41) {
        runs.push_back(heap.alloc(40));
        heap.alloc(1);
    }
    if (freePages(heap) != 0)
        heap.alloc(freePages(heap));
    // A second, separate region that the block table does not need.
    void* blocker = vmpiReserveRegion(const_cast<void*>(first.reserveTop), 512 * kPageSize);
    const size_t tablePages = heap.blockTablePages();
    void* second = heap.alloc(50);
    ASSERT_EQ(heap.regions().size(), 2u);
    ASSERT_EQ(heap.blockTablePages(), tablePages);
    const auto secondRegion = heap.regions()[0];
    const size_t secondPages = pagesBetween(secondRegion.base, secondRegion.commitTop);
    heap.freeNoOOM(second);
    for (void* run : runs)
        heap.freeNoOOM(run);
    const size_t committed = heap.committedPages();
    ASSERT_GT((committed - heap.allocatedPages()) * 2, committed) << "more than half is free";
    const size_t expected = expectedDecommit(heap);
    ASSERT_GE(expected, secondPages);

    heap.decommit();
    ASSERT_EQ(heap.regions().size(), 1u);
    EXPECT_EQ(heap.regions()[0].base, first.base);
    EXPECT_FALSE(isMapped(secondRegion.base));
    EXPECT_EQ(heap.committedPages(), committed - expected);
    EXPECT_EQ(heap.decommittedPages(), expected - secondPages);
    EXPECT_HEAP_CONSISTENT(heap);
    if (blocker != nullptr)
        vmpiReleaseRegion(blocker, 512 * kPageSize);
}

TEST_F(GCHeapDecommit, WithoutVirtualMemoryLargeRunsComeFromTheHeapItself) {
    PageHeapSettings settings = settingsWithInitialSize(32);
    settings.useVirtualMemory = false;
    GCHeap& heap = start(settings);
    const auto first = heap.regions()[0];
    EXPECT_EQ(first.reserveTop, first.commitTop);
    void* big = heap.alloc(300);
    const auto regions = heap.regions();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_FALSE(regions[0].direct);
    EXPECT_EQ(heap.directRegionPages(), 0u);
    EXPECT_EQ(heap.size(big), 300u);
    static_cast<char*>(big)[300 * kPageSize - 1] = 1;
    heap.freeNoOOM(big);
    heap.decommit();
    EXPECT_EQ(heap.decommittedPages(), 0u) << "nothing can be decommitted without virtual memory";
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapDecommit, WithoutVirtualMemoryOnlyWholeRegionsGoBack) {
    PageHeapSettings settings = settingsWithInitialSize(512);
    settings.useVirtualMemory = false;
    GCHeap& heap = start(settings);
    void* fill = heap.alloc(freePages(heap));
    const size_t tablePages = heap.blockTablePages();
    void* second = heap.alloc(50);
    ASSERT_EQ(heap.regions().size(), 2u);
    ASSERT_EQ(heap.blockTablePages(), tablePages) << "the second region holds no table";
    const auto secondRegion = heap.regions()[0];
    const size_t secondPages = pagesBetween(secondRegion.base, secondRegion.commitTop);
    heap.freeNoOOM(second);
    heap.freeNoOOM(fill);
    const size_t committed = heap.committedPages();
    ASSERT_GE(expectedDecommit(heap), secondPages);

    heap.decommit();
    EXPECT_EQ(heap.regions().size(), 1u);
    EXPECT_EQ(heap.committedPages(), committed - secondPages);
    EXPECT_EQ(heap.decommittedPages(), 0u);
    EXPECT_HEAP_CONSISTENT(heap);
}

bool refuseDecommit(void*, size_t) {
    return false;
}

TEST_F(GCHeapDecommit, PagesThatCannotBeDecommittedLeaveTheHeap) {
    GCHeap::setDecommitForTesting(&refuseDecommit);
    PageHeapSettings settings = settingsWithInitialSize(512);
    settings.verbose = true;
    GCHeap& heap = start(settings);
    heap.settings().initialSize = 0;  // no floor, so every case below is reachable
    char* a = static_cast<char*>(heap.alloc(100));
    char* b = static_cast<char*>(heap.alloc(100));
    heap.alloc(freePages(heap) - 20);
    char* c = static_cast<char*>(heap.alloc(20));
    ASSERT_EQ(freePages(heap), 0u);
    ASSERT_EQ(c + 20 * kPageSize, heap.regions()[0].commitTop) << "c ends the region";

    // Over the hard limit, the decommit aims just below it. A run in the
    // middle of the region: the region splits around the hole.
    heap.freeNoOOM(b);
    heap.settings().heapLimit = uint32_t(heap.allocatedPages() + 16);
    size_t committed = heap.committedPages();
    size_t expected = committed + 1 - heap.settings().heapLimit;
    ASSERT_LT(expected, 100u);
    heap.decommit();
    EXPECT_EQ(heap.committedPages(), committed - expected);
    EXPECT_EQ(heap.regions().size(), 2u);
    EXPECT_FALSE(isMapped(b));
    EXPECT_TRUE(isMapped(a));
    EXPECT_TRUE(isMapped(b + expected * kPageSize));
    EXPECT_EQ(heap.decommittedPages(), 0u);
    EXPECT_NE(capturedLog().find("Removing block "), std::string::npos);
    EXPECT_HEAP_CONSISTENT(heap);

    // The run that ends the second region, then the rest of b that starts it.
    heap.freeNoOOM(c);
    heap.settings().heapLimit = uint32_t(heap.allocatedPages() + 1);
    committed = heap.committedPages();
    expected = committed + 1 - heap.settings().heapLimit;
    ASSERT_EQ(expected, freePages(heap)) << "every free page goes";
    heap.decommit();
    EXPECT_EQ(heap.committedPages(), committed - expected);
    EXPECT_FALSE(isMapped(c));
    EXPECT_EQ(heap.regions().size(), 2u);
    EXPECT_HEAP_CONSISTENT(heap);
}

}  // namespace
}  // namespace TXgc::testing
