// Entry frames: one active frame per thread, nested and suspended frames,
// the refusal of entries without a heap, and the collector slot.
#include <thread>
#include <vector>

#include "memory/MemoryProfilerHooks.h"
#include "tests/memory/GCHeapTestSupport.h"

namespace TXgc::testing {
namespace {

using HeapEntryFrames = HeapTest;

GC* fakeGC(uintptr_t n) {
    return reinterpret_cast<GC*>(n * 64);
}

TEST_F(HeapEntryFrames, WithoutAHeapEveryEntryIsRefused) {
    EXPECT_TRUE(GCHeap::isInAbortState());
    bool ran = false;
    EXPECT_FALSE(runInHeapEntryFrame([&] { ran = true; }));
    EXPECT_FALSE(ran);
    HeapEntryFrame frame;
    EXPECT_FALSE(frame.isActive());
}

TEST_F(HeapEntryFrames, OneActiveFramePerThreadNestedOnesStayInert) {
    GCHeap& heap = start(32);
    EXPECT_EQ(heap.currentFrame(), nullptr);
    EXPECT_FALSE(GCHeap::isInAbortState());
    HeapEntryFrame* outerSeen = nullptr;
    EXPECT_TRUE(runInHeapEntryFrame([&] {
        outerSeen = heap.currentFrame();
        ASSERT_NE(outerSeen, nullptr);
        EXPECT_TRUE(outerSeen->isActive());
        HeapEntryFrame inner;
        EXPECT_FALSE(inner.isActive());
        EXPECT_EQ(inner.previous(), outerSeen);
        EXPECT_EQ(heap.currentFrame(), outerSeen);
        EXPECT_TRUE(runInHeapEntryFrame([&] { EXPECT_EQ(heap.currentFrame(), outerSeen); }));
    }));
    EXPECT_EQ(heap.currentFrame(), nullptr);

    HeapEntryFrame* otherThread = outerSeen;
    std::thread([&] { otherThread = heap.currentFrame(); }).join();
    EXPECT_EQ(otherThread, nullptr) << "the current frame is per thread";
}

TEST_F(HeapEntryFrames, ASuspendedFrameLetsANewOneTakeOverAndInheritTheCollector) {
    GCHeap& heap = start(32);
    runInHeapEntryFrame([&] {
        HeapEntryFrame* outer = heap.currentFrame();
        outer->setCurrentGC(fakeGC(1));
        outer->setSuspended(true);
        {
            HeapEntryFrame inner;
            EXPECT_TRUE(inner.isActive());
            EXPECT_EQ(heap.currentFrame(), &inner);
            EXPECT_EQ(inner.currentGC(), fakeGC(1));
        }
        EXPECT_EQ(heap.currentFrame(), outer);
        outer->setSuspended(false);
    });
}

TEST_F(HeapEntryFrames, RemovingACollectorClearsTheThreadsCurrentOne) {
    GCHeap& heap = start(32);
    heap.addGC(fakeGC(1));
    heap.addGC(fakeGC(2));
    runInHeapEntryFrame([&] {
        heap.currentFrame()->setCurrentGC(fakeGC(2));
        heap.removeGC(fakeGC(1));
        EXPECT_EQ(heap.currentFrame()->currentGC(), fakeGC(2));
        heap.removeGC(fakeGC(2));
        EXPECT_EQ(heap.currentFrame()->currentGC(), nullptr);
    });
    std::vector<GC*> left;
    heap.forEachGC([&](GC* gc) { left.push_back(gc); });
    EXPECT_TRUE(left.empty());
}

class RecordingProfiler : public MemoryProfiler {
public:
    void recordAllocation(const void* address, size_t size) override {
        events.push_back({'+', address, size});
    }
    void recordDeallocation(const void* address, size_t size) override {
        events.push_back({'-', address, size});
    }
    struct Event {
        char kind;
        const void* address;
        size_t size;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
};

TEST_F(HeapEntryFrames, ProfilingHooksReachTheProfilerOfTheCurrentCollector) {
    GCHeap& heap = start(32);
    EXPECT_FALSE(heap.profilingEnabled());
    heap.setProfilingEnabled(true);
    EXPECT_TRUE(heap.profilingEnabled());
    RecordingProfiler profiler;
    int object = 0;
    runInHeapEntryFrame([&] {
        heap.currentFrame()->setCurrentGC(fakeGC(3));
        MemoryProfilerHooks::attachProfiler(&profiler);
        heap.profileAllocation(&object, 24);
        heap.profileFreeFill(&object, 24, 0xED);
        heap.profileDeallocation(&object, 24);
        MemoryProfilerHooks::attachProfiler(nullptr);
    });
    const std::vector<RecordingProfiler::Event> expected{
        {'+', &object, 24}, {'-', &object, 24}, {'-', &object, 24}};
    EXPECT_EQ(profiler.events, expected);
}

}  // namespace
}  // namespace TXgc::testing
