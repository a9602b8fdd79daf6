// Memory pressure: hard and soft limits, the memory status and its
// listeners, the free-memory signal, and the out-of-memory abort.
#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "tests/memory/GCHeapTestSupport.h"

namespace TXgc::testing {
namespace {

using Transition = std::pair<MemoryStatus, MemoryStatus>;

class RecordingListener : public MemoryStatusListener {
public:
    void memoryStatusChange(MemoryStatus oldStatus, MemoryStatus newStatus) override {
        calls.emplace_back(oldStatus, newStatus);
        if (newStatus == memoryStatusFreeRequest && onFreeRequest)
            onFreeRequest();
    }
    std::vector<Transition> calls;
    std::function<void()> onFreeRequest;
};

const Transition kFreeRequest{memoryStatusFreeRequest, memoryStatusFreeRequest};

using GCHeapLimits = HeapTest;

TEST_F(GCHeapLimits, HardLimitStopsGrowth) {
    PageHeapSettings settings = settingsWithInitialSize(512);
    settings.heapLimit = 600;
    GCHeap& heap = start(settings);
    heap.alloc(freePages(heap));
    EXPECT_EQ(heap.alloc(100, heapFlagExpand | heapFlagMayFail), nullptr);
    EXPECT_EQ(heap.status(), memoryStatusNormal);
    EXPECT_EQ(heap.regions().size(), 1u);
    EXPECT_NE(heap.alloc(32), nullptr) << "growth within the limit still works";

    EXPECT_FALSE(runInHeapEntryFrame([&] { heap.alloc(100); }));
    EXPECT_NE(capturedLog().find("error: out of memory\n"), std::string::npos);
    EXPECT_EQ(GCHeap::instance(), nullptr) << "the last frame took the aborted heap down";
}

TEST_F(GCHeapLimits, MayFailAllocationOverTheSoftLimitFailsEvenWithFreePages) {
    PageHeapSettings settings = settingsWithInitialSize(512);
    settings.heapSoftLimit = 100;  // the initial heap is over it already
    GCHeap& heap = start(settings);
    RecordingListener listener;
    heap.addMemoryStatusListener(&listener);
    const size_t allocated = heap.allocatedPages();
    ASSERT_GT(freePages(heap), 1u);

    EXPECT_EQ(heap.alloc(1, heapFlagExpand | heapFlagMayFail), nullptr);
    EXPECT_EQ(heap.allocatedPages(), allocated);
    EXPECT_EQ(heap.status(), memoryStatusSoftLimit);
    EXPECT_EQ(listener.calls,
              (std::vector<Transition>{kFreeRequest, {memoryStatusNormal, memoryStatusSoftLimit}}));
    EXPECT_NE(heap.alloc(1), nullptr) << "callers that cannot fail still get pages";
    EXPECT_EQ(heap.alloc(1, heapFlagMayFail), nullptr);
    heap.removeMemoryStatusListener(&listener);
}

// A freed large region kept mapped counts against the limits, and goes
// before any listener is asked for memory.
TEST_F(GCHeapLimits, KeptLargeRegionsGoFirstOverALimit) {
    PageHeapSettings settings = settingsWithInitialSize(32);
    settings.heapSoftLimit = 700;
    GCHeap& heap = start(settings);
    RecordingListener listener;
    heap.addMemoryStatusListener(&listener);
    heap.freeNoOOM(heap.alloc(400));
    ASSERT_EQ(heap.keptDirectPages(), 400u);
    // Another size would bring the kept region and it over the limit.
    void* other = heap.alloc(350);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(heap.keptDirectPages(), 0u);
    EXPECT_LE(heap.heapPages(), 700u);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(heap.status(), memoryStatusNormal);
    EXPECT_EQ(heap.checkInvariants(), nullptr);
    heap.freeNoOOM(other);
    heap.removeMemoryStatusListener(&listener);
}

TEST_F(GCHeapLimits, NoStatusAllocationsSkipTheLimitChecks) {
    PageHeapSettings settings = settingsWithInitialSize(512);
    settings.heapSoftLimit = 100;
    GCHeap& heap = start(settings);
    RecordingListener listener;
    heap.addMemoryStatusListener(&listener);
    EXPECT_NE(heap.alloc(1, heapFlagExpand | heapFlagNoStatus), nullptr);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(heap.status(), memoryStatusNormal);
    heap.removeMemoryStatusListener(&listener);
}

TEST_F(GCHeapLimits, ListenersHearNormalSoftLimitNormalAndAbort) {
    PageHeapSettings settings = settingsWithInitialSize(32);
    settings.heapSoftLimit = 200;
    settings.returnMemory = false;  // keep the heap over the limit until we decommit
    GCHeap& heap = start(settings);
    RecordingListener listener;
    heap.addMemoryStatusListener(&listener);

    void* run = heap.alloc(250);
    ASSERT_GT(heap.heapPages(), 200u);
    EXPECT_EQ(heap.status(), memoryStatusSoftLimit);
    heap.freeNoOOM(run);
    heap.settings().returnMemory = true;
    heap.decommit();
    ASSERT_LE(heap.heapPages(), 200u);
    EXPECT_EQ(heap.status(), memoryStatusNormal);

    EXPECT_FALSE(runInHeapEntryFrame([&] { heap.abortOutOfMemory(); }));
    // Growing past the soft limit asks for memory first, and again once over it.
    const std::vector<Transition> expected{kFreeRequest,
                                           kFreeRequest,
                                           {memoryStatusNormal, memoryStatusSoftLimit},
                                           {memoryStatusSoftLimit, memoryStatusNormal},
                                           {memoryStatusNormal, memoryStatusAbort}};
    EXPECT_EQ(listener.calls, expected);
}

// Each listener holds a run and gives it back when asked to free memory.
struct HoldingListener : RecordingListener {
    HoldingListener(GCHeap& heap, int id, std::vector<int>& asked) {
        run = heap.alloc(100);
        onFreeRequest = [this, &heap, id, &asked] {
            asked.push_back(id);
            heap.freeNoOOM(run);
            run = nullptr;
        };
    }
    void* run;
};

TEST_F(GCHeapLimits, FreeMemorySignalStopsAtTheFirstListenerThatFreedEnoughThenResumes) {
    GCHeap& heap = start(32);
    std::vector<int> asked;
    HoldingListener first(heap, 1, asked), second(heap, 2, asked), third(heap, 3, asked);
    for (auto* l : {&first, &second, &third})
        heap.addMemoryStatusListener(l);

    heap.signalFreeMemory(intptr_t(kPageSize));
    EXPECT_EQ(asked, (std::vector<int>{1}));
    heap.signalFreeMemory(intptr_t(kPageSize));
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    heap.signalFreeMemory(intptr_t(kPageSize));
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    EXPECT_HEAP_CONSISTENT(heap);
    for (auto* l : {&first, &second, &third})
        heap.removeMemoryStatusListener(l);
}

TEST_F(GCHeapLimits, FreeMemorySignalForEverythingAsksEveryListener) {
    GCHeap& heap = start(32);
    std::vector<int> asked;
    HoldingListener first(heap, 1, asked), second(heap, 2, asked), third(heap, 3, asked);
    for (auto* l : {&first, &second, &third})
        heap.addMemoryStatusListener(l);
    heap.signalFreeMemory(-1);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    for (auto* l : {&first, &second, &third})
        heap.removeMemoryStatusListener(l);
}

TEST_F(GCHeapLimits, SystemAllocFailureSignalIsRefusedWhileOneIsRunning) {
    GCHeap& heap = start(32);
    RecordingListener listener;
    bool nested = true;
    listener.onFreeRequest = [&] { nested = heap.signalSystemAllocFailure(1); };
    heap.addMemoryStatusListener(&listener);
    EXPECT_TRUE(heap.signalSystemAllocFailure(1));
    EXPECT_FALSE(nested) << "systemMalloc aborts when a signal is already running";
    EXPECT_EQ(listener.calls, (std::vector<Transition>{kFreeRequest}));
    heap.removeMemoryStatusListener(&listener);
}

TEST_F(GCHeapLimits, ListenerRemovingItselfDuringANotificationIsSafe) {
    PageHeapSettings settings = settingsWithInitialSize(512);
    settings.heapSoftLimit = 100;
    GCHeap& heap = start(settings);
    RecordingListener leaving, staying;
    leaving.onFreeRequest = [&] { heap.removeMemoryStatusListener(&leaving); };
    heap.addMemoryStatusListener(&leaving);
    heap.addMemoryStatusListener(&staying);
    heap.alloc(1);
    EXPECT_EQ(leaving.calls, (std::vector<Transition>{kFreeRequest}));
    EXPECT_EQ(staying.calls,
              (std::vector<Transition>{kFreeRequest, {memoryStatusNormal, memoryStatusSoftLimit}}));
    heap.removeMemoryStatusListener(&staying);
}

// ---- The out-of-memory abort ------------------------------------------------

class RecordingUnwinder : public AbortUnwindObject {
public:
    RecordingUnwinder(std::vector<int>& order, int id, std::function<void()> extra = nullptr)
        : m_order(order), m_id(id), m_extra(std::move(extra)) {}
    void unwind() override {
        m_order.push_back(m_id);
        if (m_extra)
            m_extra();
    }

private:
    std::vector<int>& m_order;
    int m_id;
    std::function<void()> m_extra;
};

TEST_F(GCHeapLimits, AbortUnwindsNewestFirstAndReturnsToTheEntryFrame) {
    PageHeapSettings settings = settingsWithInitialSize(32);
    settings.heapLimit = 100;
    GCHeap& heap = start(settings);
    std::vector<int> order;
    bool after = false;
    const bool completed = runInHeapEntryFrame([&] {
        RecordingUnwinder outer(order, 1);
        auto* dropped = new RecordingUnwinder(order, 2);
        // The newest object deletes another one: the walk goes on from the current head.
        RecordingUnwinder newest(order, 3, [&] { delete dropped; });
        heap.alloc(500);
        after = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(after);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
    EXPECT_EQ(GCHeap::instance(), nullptr);
    EXPECT_TRUE(GCHeap::isInAbortState());
    bool ran = false;
    EXPECT_FALSE(runInHeapEntryFrame([&] { ran = true; }));
    EXPECT_FALSE(ran) << "entries after the heap is gone are refused for good";
}

TEST_F(GCHeapLimits, TooLargeAndInconsistentAbortsSayWhy) {
    const struct {
        std::function<void(GCHeap&)> abort;
        const char* text;
    } cases[] = {
        {[](GCHeap& heap) { heap.abortObjectTooLarge(); },
         "Implementation limit exceeded: attempting to allocate too-large object\nerror: out of memory\n"},
        {[](GCHeap& heap) { heap.abortInconsistentState("lost block"); },
         "Inconsistent heap state: lost block\nerror: out of memory\n"},
        {[](GCHeap& heap) { heap.alloc(size_t(1) << 40); },
         "Implementation limit exceeded: attempting to allocate too-large object\nerror: out of memory\n"},
    };
    for (const auto& c : cases) {
        GCHeap& heap = start(32);
        {
            std::lock_guard<std::mutex> hold(logMutex());
            logText().clear();
        }
        EXPECT_FALSE(runInHeapEntryFrame([&] { c.abort(heap); }));
        EXPECT_EQ(capturedLog(), c.text);
        EXPECT_EQ(GCHeap::instance(), nullptr);
    }
}

TEST_F(GCHeapLimits, AfterAnAbortOtherThreadsAreRefusedUntilTheHeapIsGone) {
    GCHeap& heap = start(32);
    RecordingListener listener;
    heap.addMemoryStatusListener(&listener);
    std::latch entered(1);
    std::latch aborted(1);
    std::atomic<bool> insideSeesAbortState{true};
    std::thread holder([&] {
        runInHeapEntryFrame([&] {
            entered.count_down();
            aborted.wait();
            insideSeesAbortState = GCHeap::isInAbortState();
        });
    });
    entered.wait();
    EXPECT_FALSE(runInHeapEntryFrame([&] { heap.abortOutOfMemory(); }));
    ASSERT_NE(GCHeap::instance(), nullptr) << "another thread is still inside";
    EXPECT_EQ(heap.status(), memoryStatusAbort);
    EXPECT_EQ(listener.calls, (std::vector<Transition>{{memoryStatusNormal, memoryStatusAbort}}));

    bool ran = false;
    bool refused = false;
    std::thread latecomer([&] { refused = !runInHeapEntryFrame([&] { ran = true; }); });
    latecomer.join();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(GCHeap::isInAbortState()) << "this thread has no frame";

    aborted.count_down();
    holder.join();
    EXPECT_FALSE(insideSeesAbortState) << "a thread already inside may finish its work";
    EXPECT_EQ(GCHeap::instance(), nullptr);
    EXPECT_EQ(listener.calls.size(), 1u) << "the abort is told once";
}

TEST_F(GCHeapLimits, OutOfMemoryExitsWithTheConfiguredCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PageHeapSettings settings = settingsWithInitialSize(32);
            settings.oomExitCode = 128;
            GCHeap::init(settings);
            runInHeapEntryFrame([] { GCHeap::instance()->abortOutOfMemory(); });
        },
        ::testing::ExitedWithCode(128), "");
}

TEST_F(GCHeapLimits, OutOfMemoryWithoutAnEntryFrameEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GCHeap::init(settingsWithInitialSize(32));
            GCHeap::instance()->abortOutOfMemory();
        },
        "");
}

}  // namespace
}  // namespace TXgc::testing
