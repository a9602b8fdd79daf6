#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCEventHooks.h"
#include "memory/GCHeap.h"
#include "memory/GCObject.h"
#include "memory/GCStackMemory.h"
#include "memory/HeapEntryFrame.h"
#include "memory/RCObject.h"
#include "memory/ZeroCountTable.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::Counted;
using testing::runWithGC;
using testing::testHeapSettings;
using testing::Tracked;

GC* currentGC() {
    return GCHeap::instance()->currentFrame()->currentGC();
}

// Runs work on a new thread inside that thread's own heap entry frame.
template <class Work>
void onOtherThread(Work work) {
    std::thread thread([&work] { EXPECT_TRUE(runInHeapEntryFrame(work)); });
    thread.join();
}

class GCEntryGuardTest : public TXgc::testing::GCTest {};

TEST_F(GCEntryGuardTest, GuardsNestAndRestoreTheThreadsCurrentCollector) {
    ASSERT_TRUE(runInHeapEntryFrame([] {
        GC* first = new GC(GCHeap::instance(), CollectorSettings());
        GC* second = new GC(GCHeap::instance(), CollectorSettings());
        EXPECT_EQ(currentGC(), nullptr);
        {
            GCEntryGuard outer(first);
            EXPECT_TRUE(outer.entered());
            EXPECT_TRUE(first->isOwnedByCurrentThread());
            EXPECT_EQ(currentGC(), first);
            {
                GCEntryGuard same(first);  // already current: does nothing
                EXPECT_FALSE(same.entered());
                GCEntryGuard other(second);
                EXPECT_TRUE(other.entered());
                EXPECT_EQ(other.previousGC(), first);
                EXPECT_EQ(currentGC(), second);
            }
            EXPECT_EQ(currentGC(), first);
            EXPECT_FALSE(second->isOwnedByCurrentThread());

            // Direct entries nest on the owning thread ...
            EXPECT_TRUE(first->enter(nullptr, false, false));
            first->leave(false, first);
            EXPECT_TRUE(first->isOwnedByCurrentThread());
            // ... but a try-only entry fails on a collector that is taken,
            // even by this thread.
            EXPECT_FALSE(first->enter(nullptr, false, true));
        }
        EXPECT_FALSE(first->isOwnedByCurrentThread());
        EXPECT_EQ(currentGC(), nullptr);
        delete second;
        delete first;
    }));
}

TEST_F(GCEntryGuardTest, ATryOnlyGuardFailsOnACollectorOwnedByAnotherThread) {
    runWithGC([](GC& gc) {
        bool entered = true;
        bool owned = true;
        onOtherThread([&] {
            GCEntryGuard guard(&gc, true);
            entered = guard.entered();
            owned = gc.isOwnedByCurrentThread();
        });
        EXPECT_FALSE(entered);
        EXPECT_FALSE(owned);
        EXPECT_TRUE(gc.isOwnedByCurrentThread());
    });
}

struct ReleasedWork {
    GC* gc;
    bool entered = false;
    uint32_t sweepsBefore = 0;
    uint32_t sweepsAfter = 0;
};

// The other thread enters (blocking), collects with its own stack scanned,
// and leaves.
void collectOnAnotherThread(void* arg) {
    ReleasedWork& work = *static_cast<ReleasedWork*>(arg);
    onOtherThread([&work] {
        GCEntryGuard guard(work.gc);
        work.entered = guard.entered();
        work.sweepsBefore = work.gc->sweepCount();
        work.gc->collect(true, true);
        work.sweepsAfter = work.gc->sweepCount();
    });
}

TEST_F(GCEntryGuardTest, CallWithGCReleasedLetsAnotherThreadCollectWhileThisStackStaysARoot) {
    int tracked = 0;
    int counted = 0;
    runWithGC([&](GC& gc) {
        // Referenced only from this thread's stack.
        Tracked* object = new (&gc, gcFlagHasPointers | gcFlagFinalize) Tracked(&tracked);
        Counted* zeroCount = new (&gc) Counted(&counted);

        ReleasedWork work{&gc};
        gc.callWithGCReleased(collectOnAnotherThread, &work);
        EXPECT_TRUE(work.entered);
        EXPECT_GT(work.sweepsAfter, work.sweepsBefore);
        EXPECT_TRUE(gc.isOwnedByCurrentThread());
        EXPECT_EQ(currentGC(), &gc);
        EXPECT_EQ(tracked, 0);
        EXPECT_EQ(counted, 0);
        EXPECT_TRUE(GC::isCounted(zeroCount) && zeroCount->isInZeroCountTable());
        EXPECT_TRUE(GC::isFinalized(object));
    });
}

TEST_F(GCEntryGuardTest, AFreeMemorySignalCollectsOnlyWhereTheCollectorCanBeHad) {
    runWithGC([](GC& gc) {
        // Owned by this thread: collected at once.
        uint32_t sweeps = gc.sweepCount();
        GCHeap::instance()->signalFreeMemory(-1);
        EXPECT_GT(gc.sweepCount(), sweeps);

        // Owned here, signalled on another thread: nothing happens.
        sweeps = gc.sweepCount();
        onOtherThread([] { GCHeap::instance()->signalFreeMemory(-1); });
        EXPECT_EQ(gc.sweepCount(), sweeps);

        // Free: the signalling thread enters, collects and leaves.
        gc.callWithGCReleased(
            [](void* arg) {
                GC* gc = static_cast<GC*>(arg);
                const uint32_t before = gc->sweepCount();
                onOtherThread([] { GCHeap::instance()->signalFreeMemory(-1); });
                EXPECT_GT(gc->sweepCount(), before);
                EXPECT_FALSE(gc->isOwnedByCurrentThread());
            },
            &gc);
        EXPECT_TRUE(gc.isOwnedByCurrentThread());
    });
}

enum class Abort { outOfMemory, heapLimit, tooLargeStackMemory };

// Keeps every block reachable, so only the heap limit can end the loop.
void allocateUntilTheLimit(GC* gc) {
    void** chain = nullptr;
    for (int i = 0; i < 100000; i++) {
        void** block = static_cast<void**>(gc->alloc(64 * 1024, gcFlagHasPointers | gcFlagZero));
        block[0] = chain;
        chain = block;
    }
}

void provokeAbort(Abort abort, GC* gc) {
    switch (abort) {
        case Abort::outOfMemory:
            GCHeap::instance()->abortOutOfMemory();
        case Abort::heapLimit:
            GCHeap::instance()->settings().heapLimit = uint32_t(GCHeap::instance()->heapPages() + 64);
            allocateUntilTheLimit(gc);
            return;
        case Abort::tooLargeStackMemory: {
            GCAllocaCookie cookie;
            gc->allocaPush(4294967289u, cookie);
            return;
        }
    }
}

TEST_F(GCEntryGuardTest, AnAbortInsideAGuardLeavesTheCollectorUnlockedAndIdle) {
    for (Abort abort : {Abort::outOfMemory, Abort::heapLimit, Abort::tooLargeStackMemory}) {
        SCOPED_TRACE(int(abort));
        if (GCHeap::instance() == nullptr)
            GCHeap::init(testHeapSettings());
        int destroyed = 0;
        runInHeapEntryFrame([&] {
            GC* gc = new GC(GCHeap::instance(), CollectorSettings());
            // The inner frame catches the abort; this one keeps the heap alive
            // for the checks.
            HeapEntryFrame* outer = GCHeap::instance()->currentFrame();
            outer->setSuspended(true);
            const bool completed = runInHeapEntryFrame([&] {
                GCEntryGuard guard(gc);
                Counted* counted = new (gc) Counted(&destroyed);
                gc->startIncrementalMark();
                EXPECT_TRUE(counted->isInZeroCountTable());
                provokeAbort(abort, gc);
            });
            outer->setSuspended(false);

            EXPECT_FALSE(completed);
            EXPECT_EQ(GCHeap::instance()->status(), memoryStatusAbort);
            EXPECT_FALSE(gc->isOwnedByCurrentThread());
            EXPECT_FALSE(gc->isMarking());
            EXPECT_FALSE(gc->isSweeping());
            EXPECT_FALSE(gc->zct().isReaping());
            EXPECT_EQ(outer->currentGC(), nullptr);
            // Unlocked: even a try-only entry succeeds.
            EXPECT_TRUE(gc->enter(nullptr, false, true));
            gc->leave(false, nullptr);
            delete gc;
        });
    }
}

// A presweep hook that runs out of memory, so the abort happens inside the
// collection that leaving a guard runs.
class AbortingHook : public GCEventHooks {
public:
    using GCEventHooks::GCEventHooks;
    void presweep() override { GCHeap::instance()->abortOutOfMemory(); }
};

TEST_F(GCEntryGuardTest, AnAbortWhileLeavingAGuardReachesTheEntryFrame) {
    runInHeapEntryFrame([&] {
        GC* gc = new GC(GCHeap::instance(), CollectorSettings());
        // The inner frame catches the abort; this one keeps the heap alive
        // for the checks.
        HeapEntryFrame* outer = GCHeap::instance()->currentFrame();
        outer->setSuspended(true);
        const bool completed = runInHeapEntryFrame([&] {
            AbortingHook hook(gc);
            GCEntryGuard guard(gc);
            // The queued collection runs as the guard is left.
            gc->policy().queueFullCollection();
        });
        outer->setSuspended(false);

        EXPECT_FALSE(completed);
        EXPECT_EQ(GCHeap::instance()->status(), memoryStatusAbort);
        EXPECT_FALSE(gc->isOwnedByCurrentThread());
        EXPECT_FALSE(gc->isMarking());
        EXPECT_FALSE(gc->isSweeping());
        delete gc;
    });
}

}  // namespace
}  // namespace TXgc
