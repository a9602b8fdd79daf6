// Page runs: the initial region, allocation and coalescing, free-list order,
// alignment, zeroing, direct large regions, expansion and the block table.
#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "tests/memory/GCHeapTestSupport.h"

namespace TXgc::testing {
namespace {

using GCHeapPages = HeapTest;

TEST_F(GCHeapPages, InitCommitsTheInitialSizeAndDestroyReleasesIt) {
    GCHeap& heap = start(512);
    const auto regions = heap.regions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_FALSE(regions[0].direct);
    EXPECT_GE(heap.committedPages(), 512u);
    EXPECT_EQ(heap.committedPages(), pagesBetween(regions[0].base, regions[0].commitTop));
    EXPECT_EQ(heap.describedPages(), heap.committedPages());
    // Only the block table and the page of region records are in use.
    EXPECT_EQ(heap.allocatedPages(), heap.blockTablePages() + 1);
    EXPECT_EQ(heap.status(), memoryStatusNormal);
    EXPECT_HEAP_CONSISTENT(heap);

    char* page = static_cast<char*>(heap.alloc(1));
    page[0] = 1;
    page[kPageSize - 1] = 2;
    heap.freeNoOOM(page);
    const void* base = regions[0].base;
    EXPECT_TRUE(isMapped(base));
    GCHeap::destroy();
    EXPECT_EQ(GCHeap::instance(), nullptr);
    EXPECT_FALSE(isMapped(base));
}

TEST(GCHeapFreeLists, IndexOfARunLength) {
    const struct {
        size_t pages;
        int list;
    } cases[] = {{1, 0},   {2, 1},   {15, 14}, {16, 15},  {17, 15},  {23, 15},
                 {24, 16}, {31, 16}, {32, 17}, {127, 28}, {128, 29}, {5000, 29}};
    for (const auto& c : cases)
        EXPECT_EQ(GCHeap::freeListIndex(c.pages), c.list) << c.pages << " pages";
}

TEST_F(GCHeapPages, RunsAreCarvedInOrderAndCoalesceWhenFreed) {
    GCHeap& heap = start(512);
    const size_t freeBefore = freePages(heap);
    char* a = static_cast<char*>(heap.alloc(4));
    char* b = static_cast<char*>(heap.alloc(4));
    char* c = static_cast<char*>(heap.alloc(4));
    EXPECT_EQ(b, a + 4 * kPageSize);
    EXPECT_EQ(c, b + 4 * kPageSize);
    EXPECT_EQ(heap.size(a), 4u);
    EXPECT_EQ(heap.size(a + kPageSize), 0u) << "only the first page starts the run";

    heap.freeNoOOM(a);
    heap.freeNoOOM(c);
    // a stands alone; c joined the free rest of the region.
    const auto four = heap.freeList(GCHeap::freeListIndex(4));
    ASSERT_EQ(four.size(), 1u);
    EXPECT_EQ(four[0].base, a);
    EXPECT_TRUE(four[0].dirty);
    const auto large = heap.freeList(GCHeap::kFreeLists - 1);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].base, c);
    EXPECT_EQ(large[0].pages, freeBefore - 8);
    EXPECT_HEAP_CONSISTENT(heap);

    heap.freeNoOOM(b);
    EXPECT_TRUE(heap.freeList(GCHeap::freeListIndex(4)).empty());
    const auto merged = heap.freeList(GCHeap::kFreeLists - 1);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].base, a);
    EXPECT_EQ(merged[0].pages, freeBefore);
    EXPECT_EQ(freePages(heap), freeBefore);
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, LongRunsAreSortedShortRunsQueueInFreeOrder) {
    GCHeap& heap = start(512);
    // Runs separated by one-page runs in use, so none can merge when freed.
    auto isolated = [&](size_t pages) {
        void* run = heap.alloc(pages);
        heap.alloc(1);
        return run;
    };
    void* r20 = isolated(20);
    void* r17 = isolated(17);
    void* r22 = isolated(22);
    void* s1 = isolated(3);
    void* s2 = isolated(3);
    void* s3 = isolated(3);
    for (void* run : {r20, r17, r22, s2, s1, s3})
        heap.freeNoOOM(run);

    const auto sorted = heap.freeList(GCHeap::freeListIndex(17));
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].pages, 17u);
    EXPECT_EQ(sorted[1].pages, 20u);
    EXPECT_EQ(sorted[2].pages, 22u);
    const auto queued = heap.freeList(GCHeap::freeListIndex(3));
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].base, s2);
    EXPECT_EQ(queued[1].base, s1);
    EXPECT_EQ(queued[2].base, s3);
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, AlignedRunsStartOnTheAlignmentAndLeaveThePaddingFree) {
    GCHeap& heap = start(512);
    for (size_t alignment : {2u, 8u, 32u, 128u}) {
        void* misalign = heap.alloc(1);
        const size_t allocatedBefore = heap.allocatedPages();
        void* run = heap.alloc(3, heapFlagExpand, alignment);
        EXPECT_EQ((reinterpret_cast<uintptr_t>(run) >> kPageShift) % alignment, 0u)
            << "alignment " << alignment;
        EXPECT_EQ(heap.size(run), 3u);
        EXPECT_EQ(heap.allocatedPages(), allocatedBefore + 3) << "padding stays free";
        EXPECT_HEAP_CONSISTENT(heap);
        heap.freeNoOOM(run);
        heap.freeNoOOM(misalign);
    }
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, PagesAreZeroedOnlyWhenAskedAndDirty) {
    GCHeap& heap = start(512);
    auto* first = static_cast<unsigned char*>(heap.alloc(2));
    memset(first, 0xAB, 2 * kPageSize);
    heap.freeNoOOM(first);

    auto* reused = static_cast<unsigned char*>(heap.alloc(2));
    ASSERT_EQ(reused, first);
    EXPECT_EQ(reused[kPageSize + 7], 0xAB) << "without heapFlagZero the old bytes stay";
    heap.freeNoOOM(reused);

    auto* zeroed = static_cast<unsigned char*>(heap.alloc(2, heapFlagExpand | heapFlagZero));
    ASSERT_EQ(zeroed, first);
    EXPECT_TRUE(std::all_of(zeroed, zeroed + 2 * kPageSize, [](unsigned char b) { return b == 0; }));
}

TEST_F(GCHeapPages, LargeRequestsGetTheirOwnRegion) {
    GCHeap& heap = start(512);
    const size_t regionsBefore = heap.regions().size();
    const size_t committedBefore = heap.committedPages();
    const size_t allocatedBefore = heap.allocatedPages();
    // Larger than the free run, so the search fails and a direct region is made.
    const size_t pages = freePages(heap) + 300;
    char* big = static_cast<char*>(heap.alloc(pages));
    ASSERT_NE(big, nullptr);
    auto regions = heap.regions();
    ASSERT_EQ(regions.size(), regionsBefore + 1);
    EXPECT_TRUE(regions[0].direct);
    EXPECT_EQ(regions[0].base, big);
    EXPECT_EQ(heap.directRegionPages(), pages);
    EXPECT_EQ(heap.size(big), pages);
    EXPECT_EQ(heap.committedPages(), committedBefore + pages);
    EXPECT_EQ(heap.allocatedPages(), allocatedBefore + pages);
    big[pages * kPageSize - 1] = 1;
    void* start = nullptr;
    size_t runPages = 0;
    ASSERT_TRUE(heap.findRun(big + 17 * kPageSize + 5, start, runPages));
    EXPECT_EQ(start, big);
    EXPECT_EQ(runPages, pages);
    EXPECT_HEAP_CONSISTENT(heap);

    // Freed, it is no longer in use but stays mapped for a request of its size.
    heap.freeNoOOM(big);
    EXPECT_EQ(heap.regions().size(), regionsBefore);
    EXPECT_EQ(heap.directRegionPages(), 0u);
    EXPECT_EQ(heap.keptDirectPages(), pages);
    EXPECT_EQ(heap.committedPages(), committedBefore + pages);
    EXPECT_EQ(heap.allocatedPages(), allocatedBefore);
    EXPECT_EQ(heap.size(big), 0u);
    EXPECT_TRUE(isMapped(big));
    EXPECT_HEAP_CONSISTENT(heap);

    // A decommit gives it back (and free heap pages beside it).
    heap.decommit();
    EXPECT_EQ(heap.keptDirectPages(), 0u);
    EXPECT_LE(heap.committedPages(), committedBefore);
    EXPECT_FALSE(isMapped(big));
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, AKeptLargeRegionServesTheNextRequestOfItsSize) {
    GCHeap& heap = start(512);
    const size_t pages = freePages(heap) + 300;
    char* big = static_cast<char*>(heap.alloc(pages));
    ASSERT_NE(big, nullptr);
    memset(big, 0x5A, pages * kPageSize);
    heap.freeNoOOM(big);
    const GCHeap::MappingCalls freed = heap.mappingCalls();

    // The same size again: the same pages, no call to the platform, and
    // zeroed when asked, as they were written.
    auto* again = static_cast<unsigned char*>(heap.alloc(pages, heapFlagExpand | heapFlagZero));
    ASSERT_EQ(again, reinterpret_cast<unsigned char*>(big));
    EXPECT_EQ(heap.mappingCalls().total(), freed.total());
    EXPECT_EQ(heap.keptDirectPages(), 0u);
    EXPECT_EQ(heap.directRegionPages(), pages);
    EXPECT_EQ(heap.size(again), pages);
    EXPECT_TRUE(std::all_of(again, again + pages * kPageSize, [](unsigned char b) { return b == 0; }));
    EXPECT_HEAP_CONSISTENT(heap);

    // Another size maps a region of its own; the kept one waits.
    heap.freeNoOOM(again);
    void* other = heap.alloc(pages + 1);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, static_cast<void*>(big));
    EXPECT_EQ(heap.keptDirectPages(), pages);
    EXPECT_HEAP_CONSISTENT(heap);
    heap.freeNoOOM(other);
    EXPECT_EQ(heap.keptDirectPages(), 2 * pages + 1);
    EXPECT_HEAP_CONSISTENT(heap);

    // A decommit gives them back even where free heap pages stay.
    heap.settings().returnMemory = false;
    heap.decommit();
    EXPECT_EQ(heap.keptDirectPages(), 0u);
    EXPECT_FALSE(isMapped(big));
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, KeptLargeRegionsAreBoundedAndLeaveAfterSomeSweeps) {
    GCHeap& heap = start(32);
    // More regions than are kept: the oldest go first.
    std::vector<void*> bigs;
    for (size_t i = 0; i < 18; ++i)
        bigs.push_back(heap.alloc(300 + i));
    for (void* big : bigs)
        heap.freeNoOOM(big);
    size_t kept = 0;
    for (size_t i = 2; i < 18; ++i)
        kept += 300 + i;
    EXPECT_EQ(heap.keptDirectPages(), kept);
    EXPECT_FALSE(isMapped(bigs[0]));
    EXPECT_FALSE(isMapped(bigs[1]));
    EXPECT_TRUE(isMapped(bigs[2]));
    // One larger than the whole allowance is not kept at all.
    void* huge = heap.alloc(16385);
    ASSERT_NE(huge, nullptr);
    heap.freeNoOOM(huge);
    EXPECT_FALSE(isMapped(huge));
    EXPECT_EQ(heap.keptDirectPages(), kept);
    // Sweeps that take none of them give them back.
    for (int sweep = 0; sweep < 4; ++sweep)
        heap.decommitAfterSweep();
    EXPECT_EQ(heap.keptDirectPages(), 0u);
    EXPECT_FALSE(isMapped(bigs[17]));
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, DirectRegionsHonourAlignment) {
    GCHeap& heap = start(32);
    for (size_t alignment : {16u, 512u}) {
        void* big = heap.alloc(300, heapFlagExpand, alignment);
        ASSERT_NE(big, nullptr);
        EXPECT_TRUE(heap.regions()[0].direct);
        EXPECT_EQ((reinterpret_cast<uintptr_t>(big) >> kPageShift) % alignment, 0u);
        EXPECT_EQ(heap.size(big), 300u);
        heap.freeNoOOM(big);
    }
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, ExpansionCommitsInsideTheReservationFirst) {
    GCHeap& heap = start(32);
    auto regions = heap.regions();
    ASSERT_EQ(regions.size(), 1u);
    // A small heap reserves 2 MB and commits only what it needs.
    EXPECT_EQ(pagesBetween(regions[0].base, regions[0].reserveTop), 512u);
    const size_t committed = pagesBetween(regions[0].base, regions[0].commitTop);
    EXPECT_EQ(committed, heap.committedPages());

    void* run = heap.alloc(freePages(heap) + 50);
    regions = heap.regions();
    ASSERT_EQ(regions.size(), 1u) << "grew in place";
    EXPECT_GT(pagesBetween(regions[0].base, regions[0].commitTop), committed);
    EXPECT_EQ(pagesBetween(regions[0].base, regions[0].commitTop), heap.committedPages());
    EXPECT_GE(run, regions[0].base);
    EXPECT_LT(run, regions[0].commitTop);
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, ExpansionReservesElsewhereWhenTheNextRangeIsTaken) {
    GCHeap& heap = start(512);
    const auto first = heap.regions()[0];
    ASSERT_EQ(first.reserveTop, first.commitTop) << "a 512-page heap reserves exactly what it commits";
    void* blocker = vmpiReserveRegion(const_cast<void*>(first.reserveTop), 512 * kPageSize);
    heap.alloc(freePages(heap));
    void* run = heap.alloc(10);
    const auto regions = heap.regions();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_FALSE(regions[0].direct);
    EXPECT_NE(regions[0].base, first.reserveTop);
    EXPECT_EQ(regions[1].commitTop, first.commitTop) << "the first region is unchanged";
    EXPECT_GE(run, regions[0].base);
    EXPECT_LT(run, regions[0].commitTop);
    EXPECT_HEAP_CONSISTENT(heap);
    if (blocker != nullptr)
        vmpiReleaseRegion(blocker, 512 * kPageSize);
}

TEST_F(GCHeapPages, ExpansionExtendsAnAdjacentReservation) {
    // Mappings are placed top-down: keep a range reserved above a hole so
    // that the heap lands just below it, then free that range for the heap.
    const size_t holePages = 4096;
    const size_t keptPages = 1024;
    char* hole = static_cast<char*>(vmpiReserveRegion(nullptr, holePages * kPageSize));
    ASSERT_NE(hole, nullptr);
    char* kept = hole + (holePages - keptPages) * kPageSize;
    vmpiReleaseRegion(hole, (holePages - keptPages) * kPageSize);
    PageHeapSettings settings = settingsWithInitialSize(512);
    settings.verbose = true;
    GCHeap& heap = start(settings);
    vmpiReleaseRegion(kept, keptPages * kPageSize);
    const auto first = heap.regions()[0];
    void* last = heap.alloc(freePages(heap));
    void* probe = vmpiReserveRegion(const_cast<void*>(first.reserveTop), 512 * kPageSize);
    if (probe == nullptr)
        GTEST_SKIP() << "the range after the heap is taken on this system";
    vmpiReleaseRegion(probe, 512 * kPageSize);

    char* run = static_cast<char*>(heap.alloc(10));
    const auto regions = heap.regions();
    ASSERT_EQ(regions.size(), 1u) << "one region, reserved contiguously";
    EXPECT_EQ(regions[0].base, first.base);
    EXPECT_EQ(pagesBetween(first.reserveTop, regions[0].reserveTop), 512u);
    EXPECT_EQ(run, first.commitTop) << "the heap goes on where it ended";
    EXPECT_NE(capturedLog().find(" contiguous\n"), std::string::npos);
    EXPECT_HEAP_CONSISTENT(heap);
    heap.freeNoOOM(last);
    heap.freeNoOOM(run);
    // The runs on both sides of the old boundary merge into one.
    const auto runs = heap.freeList(GCHeap::kFreeLists - 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].pages, freePages(heap));
}

// Each move copies the whole table into fresh pages: a heap that grows in
// small steps must not pay that at every step.
TEST_F(GCHeapPages, TheBlockTableMovesOnlyWhenItsSizeDoubles) {
    GCHeap& heap = start(32);
    size_t moves = 0;
    size_t tablePages = heap.blockTablePages();
    for (int i = 0; i < 400; ++i) {
        heap.alloc(32);
        if (heap.blockTablePages() != tablePages) {
            tablePages = heap.blockTablePages();
            moves++;
        }
    }
    ASSERT_GE(heap.describedPages(), 400u * 32u);
    EXPECT_LE(moves, 10u) << "12800 pages from 32: at most one move per doubling";
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, TheBlockTableMovesIntoNewMemoryAsTheHeapGrows) {
    GCHeap& heap = start(32);
    const size_t tableBefore = heap.blockTablePages();
    std::vector<void*> runs;
    for (int i = 0; i < 12; ++i) {
        runs.push_back(heap.alloc(200));
        // The table and one record page are the heap's own pages.
        ASSERT_EQ(heap.allocatedPages(), 200 * runs.size() + heap.blockTablePages() + 1);
        ASSERT_HEAP_CONSISTENT(heap);
    }
    EXPECT_GT(heap.blockTablePages(), tableBefore);
    for (void* run : runs)
        heap.freeNoOOM(run);
    EXPECT_EQ(heap.allocatedPages(), heap.blockTablePages() + 1);
    EXPECT_HEAP_CONSISTENT(heap);
}

TEST_F(GCHeapPages, FreeingAPointerThatStartsNoRunIsAnInconsistency) {
    GCHeap& heap = start(512);
    char* run = static_cast<char*>(heap.alloc(4));
    EXPECT_FALSE(runInHeapEntryFrame([&] { heap.freeNoOOM(run + kPageSize); }));
    EXPECT_NE(capturedLog().find("Inconsistent heap state: "), std::string::npos);
}

TEST_F(GCHeapPages, RunsFromManyThreadsNeverOverlap) {
    GCHeap& heap = start(32);
    auto worker = [&heap](unsigned seed) {
        std::mt19937 random(seed);
        std::vector<std::pair<unsigned char*, size_t>> held;
        for (int step = 0; step < 1500; ++step) {
            if (held.size() < 16 && (held.empty() || random() % 3 != 0)) {
                const size_t pages = 1 + random() % 40;
                auto* run = static_cast<unsigned char*>(heap.alloc(pages));
                memset(run, int(seed), pages * kPageSize);
                held.emplace_back(run, pages);
            } else {
                const size_t victim = random() % held.size();
                auto [run, pages] = held[victim];
                for (size_t i = 0; i < pages * kPageSize; i += 512)
                    ASSERT_EQ(run[i], seed) << "overwritten";
                heap.freeNoOOM(run);
                held.erase(held.begin() + ptrdiff_t(victim));
            }
        }
        for (auto [run, pages] : held)
            heap.freeNoOOM(run);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t <= 4; ++t)
        threads.emplace_back(worker, t);
    for (std::thread& t : threads)
        t.join();
    EXPECT_HEAP_CONSISTENT(heap);
    EXPECT_EQ(heap.allocatedPages(), heap.blockTablePages() + 1) << "everything came back";
}

}  // namespace
}  // namespace TXgc::testing
