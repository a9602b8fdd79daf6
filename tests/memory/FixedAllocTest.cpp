#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "memory/FixedAlloc.h"
#include "memory/FixedAllocHeap.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/MemoryProfilerHooks.h"

namespace TXgc {
namespace {

// Written out here rather than taken from the allocator, so that a slip in
// its table shows up as a difference.
const std::vector<size_t> kClassSizes = {
    4,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120, 128, 144,  160,  176, 184,
    192, 200, 208, 224, 232, 248, 264, 288, 312, 336, 368, 400, 448, 504, 576, 672, 808, 1016, 1352, 2032};

uintptr_t pageOf(const void* p) {
    return reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kPageSize - 1);
}

class FixedAllocTest : public ::testing::Test {
protected:
    void SetUp() override { startHeap(PageHeapSettings()); }
    void TearDown() override {
        if (GCHeap::instance() != nullptr)
            GCHeap::destroy();
        GCHeap::resetEntryLock();
    }

    void startHeap(const PageHeapSettings& settings) {
        GCHeap::initEntryLock();
        GCHeap::init(settings);
        heap = GCHeap::instance();
        fixed = &heap->fixedAllocHeap();
    }

    GCHeap* heap = nullptr;
    FixedAllocHeap* fixed = nullptr;
};

TEST_F(FixedAllocTest, ProcessInstanceIsTheHeapsOwn) {
    EXPECT_EQ(FixedAllocHeap::instance(), fixed);
    void* p = fixedAlloc(40);
    EXPECT_EQ(fixed->usableSize(p), 40u);
    fixedFree(p);
    fixedFree(nullptr);
    fixed->free(nullptr);
    EXPECT_EQ(fixed->bytesInUse(), 0u);
}

TEST_F(FixedAllocTest, ClassBoundaries) {
    const struct {
        size_t request;
        size_t itemSize;
    } cases[] = {{0, 4},       {1, 4},       {4, 4},       {5, 8},       {8, 8},      {9, 16},
                 {16, 16},     {17, 24},     {128, 128},   {129, 144},   {177, 184},  {185, 192},
                 {1016, 1016}, {1017, 1352}, {1352, 1352}, {1353, 2032}, {2032, 2032}};
    for (const auto& c : cases) {
        void* p = fixed->alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(fixed->usableSize(p), c.itemSize) << "request " << c.request;
        EXPECT_NE(reinterpret_cast<uintptr_t>(p) % kPageSize, 0u) << "items never start a page";
        fixed->free(p);
    }
}

TEST_F(FixedAllocTest, EveryRequestGetsTheSmallestClassThatHoldsIt) {
    size_t cls = 0;
    for (size_t n = 0; n <= FixedAllocHeap::kMaxItemSize; n++) {
        while (kClassSizes[cls] < n)
            cls++;
        void* p = fixed->alloc(n);
        ASSERT_EQ(fixed->usableSize(p), kClassSizes[cls]) << "request " << n;
        const size_t alignment = kClassSizes[cls] >= 8 ? 8 : 4;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << "request " << n;
        fixed->free(p);
    }
}

TEST_F(FixedAllocTest, LargeBlocksAreWholePages) {
    const struct {
        size_t request;
        size_t pages;
    } cases[] = {{2033, 1}, {4096, 1}, {4097, 2}, {3 * 4096 + 1, 4}, {300 * 4096, 300}};
    for (const auto& c : cases) {
        const size_t bytesBefore = fixed->bytesInUse();
        const size_t pagesBefore = fixed->totalPages();
        const size_t heapPagesBefore = heap->allocatedPages();
        void* p = fixed->alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kPageSize, 0u);
        EXPECT_EQ(fixed->usableSize(p), c.pages * kPageSize) << "request " << c.request;
        EXPECT_EQ(fixed->largeAllocSize(p), c.pages * kPageSize);
        EXPECT_EQ(fixed->bytesInUse(), bytesBefore + c.pages * kPageSize);
        EXPECT_EQ(fixed->totalPages(), pagesBefore + c.pages);
        EXPECT_EQ(heap->allocatedPages(), heapPagesBefore + c.pages);
        memset(p, 0x5A, c.request);
        fixed->free(p);
        EXPECT_EQ(fixed->bytesInUse(), bytesBefore);
        EXPECT_EQ(fixed->totalPages(), pagesBefore);
        EXPECT_EQ(heap->allocatedPages(), heapPagesBefore);
    }
}

TEST_F(FixedAllocTest, TooLargeRequestAborts) {
    for (size_t request : {size_t(0xFFFFF000u), SIZE_MAX}) {
        if (GCHeap::instance() == nullptr)
            startHeap(PageHeapSettings());
        bool returned = false;
        const bool completed = runInHeapEntryFrame([&] {
            FixedAllocHeap::instance()->alloc(request, kFixedAllocCanFail);
            returned = true;
        });
        EXPECT_FALSE(completed) << "request " << request;
        EXPECT_FALSE(returned) << "request " << request;
    }
}

TEST_F(FixedAllocTest, ZeroFlagClearsReusedMemory) {
    for (size_t request : {size_t(24), size_t(2000), size_t(9000)}) {
        // A live neighbour keeps the class block (and its dirty page) around.
        void* neighbour = fixed->alloc(request);
        void* p = fixed->alloc(request);
        memset(p, 0xAB, request);
        fixed->free(p);
        auto* q = static_cast<unsigned char*>(fixed->alloc(request, kFixedAllocZero));
        for (size_t i = 0; i < fixed->usableSize(q); i++)
            ASSERT_EQ(q[i], 0) << "request " << request << " byte " << i;
        fixed->free(q);
        fixed->free(neighbour);
    }
}

// For every class: fill a whole block, check the items tile it without
// overlap, free every other item and check the survivors are untouched (the
// freed-item links live inside the freed items), then get exactly the freed
// items back, and finally see the page go back to the heap.
TEST_F(FixedAllocTest, ItemsTileTheirBlockAndAreReused) {
    for (size_t size : kClassSizes) {
        SCOPED_TRACE(size);
        const size_t heapPagesBefore = heap->allocatedPages();
        std::vector<unsigned char*> items;
        items.push_back(static_cast<unsigned char*>(fixed->alloc(size)));
        const uintptr_t page = pageOf(items[0]);
        for (;;) {
            auto* p = static_cast<unsigned char*>(fixed->alloc(size));
            if (pageOf(p) != page) {
                fixed->free(p);
                break;
            }
            items.push_back(p);
        }
        EXPECT_EQ(items.size(), (kPageSize - sizeof(FixedBlock)) / size);
        EXPECT_EQ(heap->allocatedPages(), heapPagesBefore + 1);
        for (size_t i = 0; i < items.size(); i++) {
            ASSERT_GE(reinterpret_cast<uintptr_t>(items[i]), page + sizeof(FixedBlock));
            ASSERT_LE(reinterpret_cast<uintptr_t>(items[i]) + size, page + kPageSize);
            memset(items[i], int(i & 0xFF), size);
        }
        std::set<unsigned char*> freed;
        for (size_t i = 0; i < items.size(); i += 2) {
            fixed->free(items[i]);
            freed.insert(items[i]);
        }
        for (size_t i = 1; i < items.size(); i += 2)
            for (size_t b = 0; b < size; b++)
                ASSERT_EQ(items[i][b], i & 0xFF) << "item " << i << " byte " << b;
        std::set<unsigned char*> reused;
        for (size_t n = 0; n < freed.size(); n++)
            reused.insert(static_cast<unsigned char*>(fixed->alloc(size)));
        EXPECT_EQ(reused, freed);
        EXPECT_EQ(heap->allocatedPages(), heapPagesBefore + 1);
        for (unsigned char* p : items)
            fixed->free(p);
        EXPECT_EQ(heap->allocatedPages(), heapPagesBefore);
    }
    EXPECT_EQ(fixed->bytesInUse(), 0u);
    EXPECT_EQ(fixed->totalPages(), 0u);
}

TEST_F(FixedAllocTest, FreedItemIsHandedOutAgain) {
    void* keep = fixed->alloc(72);
    void* p = fixed->alloc(72);
    fixed->free(p);
    EXPECT_EQ(fixed->alloc(72), p);
    fixed->free(p);
    fixed->free(keep);
}

TEST_F(FixedAllocTest, LastItemOfABlockReturnsItsPage) {
    const size_t heapPagesBefore = heap->allocatedPages();
    void* a = fixed->alloc(100);
    void* b = fixed->alloc(100);
    EXPECT_EQ(heap->allocatedPages(), heapPagesBefore + 1);
    EXPECT_EQ(fixed->totalPages(), 1u);
    fixed->free(a);
    EXPECT_EQ(heap->allocatedPages(), heapPagesBefore + 1);
    fixed->free(b);
    EXPECT_EQ(heap->allocatedPages(), heapPagesBefore);
    EXPECT_EQ(fixed->totalPages(), 0u);
}

TEST_F(FixedAllocTest, FreeingIntoAFullBlockMakesItTheFirstChoice) {
    const size_t size = 504;
    std::vector<void*> first;
    void* p = fixed->alloc(size);
    const uintptr_t firstPage = pageOf(p);
    while (pageOf(p) == firstPage) {
        first.push_back(p);
        p = fixed->alloc(size);
    }
    void* second = p;  // the first block is full; a second one has room
    void* freed = first[first.size() / 2];
    fixed->free(freed);
    EXPECT_EQ(fixed->alloc(size), freed);
    void* next = fixed->alloc(size);
    EXPECT_NE(pageOf(next), firstPage);
    EXPECT_EQ(pageOf(next), pageOf(second));
    fixed->free(next);
    fixed->free(second);
    for (void* item : first)
        fixed->free(item);
    EXPECT_EQ(fixed->totalPages(), 0u);
}

TEST_F(FixedAllocTest, FindBlockOf) {
    auto* item = static_cast<char*>(fixed->alloc(100));
    auto* large = static_cast<char*>(fixed->alloc(3 * 4096 - 10));
    FixedAllocHeap::BlockExtent extent{};

    for (const char* address : {item, item + 50, item + 103}) {
        ASSERT_TRUE(fixed->findBlockOf(address, extent));
        EXPECT_EQ(extent.start, item);
        EXPECT_EQ(extent.size, 104u);
    }
    for (const char* address : {large, large + 1, large + 4096 + 7, large + 3 * 4096 - 1}) {
        ASSERT_TRUE(fixed->findBlockOf(address, extent));
        EXPECT_EQ(extent.start, large);
        EXPECT_EQ(extent.size, 3 * 4096u);
    }

    int onTheStack = 0;
    EXPECT_FALSE(fixed->findBlockOf(&onTheStack, extent));

    // A root under construction names its own, smaller extent.
    {
        VmpiSpinLockHolder hold(&fixed->rootCache.lock);
        fixed->rootCache.address = item;
        fixed->rootCache.size = 60;
    }
    ASSERT_TRUE(fixed->findBlockOf(item + 10, extent));
    EXPECT_EQ(extent.start, item);
    EXPECT_EQ(extent.size, 60u);
    {
        VmpiSpinLockHolder hold(&fixed->rootCache.lock);
        fixed->rootCache.address = nullptr;
        fixed->rootCache.size = 0;
    }

    fixed->free(large);
    EXPECT_FALSE(fixed->findBlockOf(large + 10, extent));
    fixed->free(item);
}

TEST_F(FixedAllocTest, BytesInUseAndTotalPages) {
    EXPECT_EQ(fixed->bytesInUse(), 0u);
    EXPECT_EQ(fixed->totalPages(), 0u);
    void* a = fixed->alloc(20);  // 24-byte class
    void* b = fixed->alloc(24);
    void* c = fixed->alloc(1000);  // 1016-byte class
    void* d = fixed->alloc(5000);  // two pages
    EXPECT_EQ(fixed->bytesInUse(), 24u + 24u + 1016u + 2 * 4096u);
    EXPECT_EQ(fixed->totalPages(), 1u + 1u + 2u);
    for (void* p : {a, b, c, d})
        fixed->free(p);
    EXPECT_EQ(fixed->bytesInUse(), 0u);
    EXPECT_EQ(fixed->totalPages(), 0u);
}

TEST_F(FixedAllocTest, StandaloneAllocatorReleasesEveryBlock) {
    const size_t heapPagesBefore = heap->allocatedPages();
    {
        FixedAlloc records(48, heap);
        const size_t count = 3 * records.itemsPerBlock();
        for (size_t i = 0; i < count; i++)
            memset(records.alloc(48), 0x11, 48);
        EXPECT_EQ(records.numBlocks(), 3u);
        EXPECT_EQ(records.itemsInUse(), count);
        EXPECT_EQ(heap->allocatedPages(), heapPagesBefore + 3);
    }
    EXPECT_EQ(heap->allocatedPages(), heapPagesBefore);
}

// A heap limited to 64 pages, every free one taken by a one-page large
// block, so that a class cannot get a page.
class FixedAllocFullHeapTest : public FixedAllocTest {
protected:
    void SetUp() override { startFullHeap(); }
    void startFullHeap() {
        pages.clear();
        PageHeapSettings settings;
        settings.initialSize = 32;
        settings.heapLimit = 64;
        startHeap(settings);
        while (void* p = fixed->alloc(kPageSize, kFixedAllocCanFail))
            pages.push_back(p);
    }
    std::vector<void*> pages;
};

TEST_F(FixedAllocFullHeapTest, MayFailRequestsReturnNull) {
    EXPECT_EQ(fixed->alloc(64, kFixedAllocCanFail), nullptr);
    EXPECT_EQ(fixed->alloc(3 * kPageSize, kFixedAllocCanFail), nullptr);
    // Once a page is free again the class can grow.
    fixed->free(pages.back());
    pages.pop_back();
    void* item = fixed->alloc(64, kFixedAllocCanFail);
    EXPECT_NE(item, nullptr);
    fixed->free(item);
    for (void* p : pages)
        fixed->free(p);
}

// Frees what it holds when the heap asks for memory.
class FreeingListener : public MemoryStatusListener {
public:
    void memoryStatusChange(MemoryStatus oldStatus, MemoryStatus newStatus) override {
        if (oldStatus != memoryStatusFreeRequest || newStatus != memoryStatusFreeRequest)
            return;
        requests++;
        for (void* p : held)
            fixedFree(p);
        held.clear();
    }
    std::vector<void*> held;
    int requests = 0;
};

// The heap asks listeners for memory while a class waits for a page; a
// listener may then free items of that very class, so the class lock must
// not be held across the call.
TEST_F(FixedAllocFullHeapTest, ListenerMayFreeItemsOfTheClassThatIsGrowing) {
    fixed->free(pages.back());
    pages.pop_back();
    std::vector<void*> items;
    const size_t perBlock = (kPageSize - sizeof(FixedBlock)) / 64;
    while (items.size() < perBlock)
        items.push_back(fixed->alloc(64));
    ASSERT_EQ(pageOf(items.front()), pageOf(items.back()));

    FreeingListener listener;
    listener.held = {items.back(), pages.back()};
    items.pop_back();
    pages.pop_back();
    heap->addMemoryStatusListener(&listener);
    void* item = nullptr;
    EXPECT_TRUE(runInHeapEntryFrame([&] { item = fixed->alloc(64); }));
    EXPECT_NE(item, nullptr);
    EXPECT_GE(listener.requests, 1);
    EXPECT_TRUE(listener.held.empty());
    heap->removeMemoryStatusListener(&listener);

    fixed->free(item);
    for (void* p : items)
        fixed->free(p);
    for (void* p : pages)
        fixed->free(p);
    EXPECT_EQ(fixed->totalPages(), 0u);
}

TEST_F(FixedAllocFullHeapTest, OtherRequestsAbort) {
    for (size_t request : {size_t(64), 3 * kPageSize}) {
        if (GCHeap::instance() == nullptr)
            startFullHeap();
        bool returned = false;
        const bool completed = runInHeapEntryFrame([&] {
            FixedAllocHeap::instance()->alloc(request);
            returned = true;
        });
        EXPECT_FALSE(completed) << "request " << request;
        EXPECT_FALSE(returned) << "request " << request;
    }
}

class RecordingProfiler : public MemoryProfiler {
public:
    void recordAllocation(const void* address, size_t size) override {
        allocations.push_back({address, size});
    }
    void recordDeallocation(const void* address, size_t size) override {
        deallocations.push_back({address, size});
    }
    struct Record {
        const void* address;
        size_t size;
        bool operator==(const Record&) const = default;
    };
    std::vector<Record> allocations;
    std::vector<Record> deallocations;
};

TEST_F(FixedAllocTest, ReportsToTheProfilerOnlyWhileProfiling) {
    RecordingProfiler profiler;
    int collectorStandIn = 0;
    runInHeapEntryFrame([&] {
        heap->currentFrame()->setCurrentGC(reinterpret_cast<GC*>(&collectorStandIn));
        MemoryProfilerHooks::attachProfiler(&profiler);

        fixed->free(fixed->alloc(100));
        EXPECT_TRUE(profiler.allocations.empty());
        EXPECT_TRUE(profiler.deallocations.empty());

        heap->setProfilingEnabled(true);
        void* item = fixed->alloc(100);
        void* large = fixed->alloc(5000);
        fixed->free(item);
        fixed->free(large);
        heap->setProfilingEnabled(false);

        using R = RecordingProfiler::Record;
        EXPECT_EQ(profiler.allocations, (std::vector<R>{{item, 100}, {large, 5000}}));
        // Each free is reported exactly once.
        EXPECT_EQ(profiler.deallocations, (std::vector<R>{{item, 104}, {large, 2 * kPageSize}}));

        MemoryProfilerHooks::attachProfiler(nullptr);
        heap->currentFrame()->setCurrentGC(nullptr);
    });
}

TEST_F(FixedAllocTest, ThreadsAllocatingMixedSizesStayConsistent) {
    const size_t bytesBefore = fixed->bytesInUse();
    const size_t heapPagesBefore = heap->allocatedPages();
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    std::vector<std::thread> threads;
    std::atomic<int> corrupt{0};
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            runInHeapEntryFrame([&] {
                std::mt19937 random(1234 + t);
                std::vector<std::pair<unsigned char*, size_t>> live(64, {nullptr, 0});
                auto release = [&](std::pair<unsigned char*, size_t>& slot) {
                    if (slot.first == nullptr)
                        return;
                    const unsigned char tag = unsigned(reinterpret_cast<uintptr_t>(slot.first) >> 4) & 0xFF;
                    if (slot.first[0] != tag || slot.first[slot.second - 1] != tag)
                        corrupt++;
                    fixedFree(slot.first);
                    slot = {nullptr, 0};
                };
                for (int step = 0; step < kSteps; step++) {
                    auto& slot = live[random() % live.size()];
                    release(slot);
                    const unsigned pick = random() % 100;
                    const size_t size = pick < 2 ? 2033 + random() % 9000 : 1 + random() % 2032;
                    auto* p = static_cast<unsigned char*>(fixedAlloc(size));
                    memset(p, unsigned(reinterpret_cast<uintptr_t>(p) >> 4) & 0xFF, size);
                    slot = {p, size};
                }
                for (auto& slot : live)
                    release(slot);
            });
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(corrupt.load(), 0);
    EXPECT_EQ(fixed->bytesInUse(), bytesBefore);
    EXPECT_EQ(fixed->totalPages(), 0u);
    EXPECT_EQ(heap->allocatedPages(), heapPagesBefore);
}

}  // namespace
}  // namespace TXgc
