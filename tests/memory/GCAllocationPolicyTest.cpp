// When collection work runs: the allocation budgets, the slice length, the
// adaptive load factor and the collector's reactions to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "memory/GC.h"
#include "memory/GCAllocationPolicy.h"
#include "tests/memory/GCTestSupport.h"

namespace TXgc {
namespace {

using testing::Counted;
using testing::GCTest;
using testing::runWithGC;
using testing::TestRoot;

// Time in ticks of the platform counter, under the test's control.
uint64_t g_now = 0;
uint64_t fakeClock() {
    return g_now;
}
// Every reading a second after the last: a slice ends after its first batch.
uint64_t secondPerReadingClock() {
    g_now += vmpiTicksPerSecond();
    return g_now;
}
// A negative span (a cycle shorter than its marking) moves the clock back:
// through a signed count, since a negative double has no unsigned value.
uint64_t ms(double milliseconds) {
    return uint64_t(int64_t(milliseconds * double(vmpiTicksPerSecond()) / 1000.0));
}

class GCAllocationPolicyTest : public ::testing::Test {
protected:
    GCAllocationPolicy makePolicy(uint32_t mode = collectorModeIncremental) {
        CollectorSettings settings;
        settings.mode = mode;
        g_now = 1000;
        GCAllocationPolicy policy(nullptr, settings, m_heapSettings);
        policy.setClockForTesting(fakeClock);
        return policy;
    }
    // One whole cycle: `collectorMs` of marking within `cycleMs`, with the
    // live size given as dependent memory.
    void runCycle(GCAllocationPolicy& policy, double collectorMs, double cycleMs, bool mayShrink = true) {
        policy.signal(PolicyEvent::startIncrementalMark);
        policy.signal(PolicyEvent::endStartIncrementalMark);
        policy.signal(PolicyEvent::startMarkSlice);
        g_now += ms(collectorMs);
        policy.signal(PolicyEvent::endMarkSlice);
        g_now += ms(cycleMs - collectorMs);
        policy.signal(PolicyEvent::startFinalizeAndSweep);
        policy.signal(mayShrink ? PolicyEvent::endFinalizeAndSweep
                                : PolicyEvent::endFinalizeAndSweepNoShrink);
    }
    PageHeapSettings m_heapSettings;
};

TEST_F(GCAllocationPolicyTest, FirstBudgetsByMode) {
    GCAllocationPolicy incremental = makePolicy();
    // 256 pages, load 2.5: the first slice comes after 60% of a megabyte.
    EXPECT_EQ(incremental.minorBudget(), 629145);
    EXPECT_EQ(incremental.remainingMinor(), 629145);
    EXPECT_EQ(incremental.remainingMajor(), 1048576.0 - 629145);
    EXPECT_EQ(incremental.majorBudget(), 1048576.0);

    GCAllocationPolicy whole = makePolicy(collectorModeNonIncremental);
    EXPECT_EQ(whole.remainingMinor(), 1048576);
    EXPECT_EQ(whole.remainingMajor(), 0.0);

    GCAllocationPolicy greedy = makePolicy(collectorModeGreedy);
    EXPECT_EQ(greedy.remainingMinor(), GCAllocationPolicy::kGreedyBudget);
    EXPECT_TRUE(greedy.chargeAllocation(8));
}

TEST_F(GCAllocationPolicyTest, NextMinorBudgetAfterASlice) {
    GCAllocationPolicy policy = makePolicy();
    policy.chargeAllocation(629145 + 100);  // 100 bytes over
    policy.signal(PolicyEvent::startIncrementalMark);
    policy.signal(PolicyEvent::endStartIncrementalMark);
    policy.signal(PolicyEvent::startMarkSlice);
    policy.signal(PolicyEvent::endMarkSlice);
    // Nothing measured yet: the initial rate of 100 MB/s.
    EXPECT_EQ(policy.markRate(), GCAllocationPolicy::kInitialMarkRate);
    const int64_t expected = int64_t(0.005 * 104857600 * 1.5 * 0.4 / 2.5);
    EXPECT_EQ(expected, 125829);
    EXPECT_EQ(policy.minorBudget(), expected);
    EXPECT_EQ(policy.remainingMinor(), expected);
    EXPECT_EQ(policy.remainingMajor(), 1048576.0 - 629145 - 100 - double(expected));
}

TEST_F(GCAllocationPolicyTest, MarkRateFromBytesOverTimeWithAFloor) {
    GCAllocationPolicy policy = makePolicy();
    policy.signal(PolicyEvent::startIncrementalMark);
    policy.countMarkedBytes(20 * 1048576);
    g_now += ms(100);
    policy.signal(PolicyEvent::endStartIncrementalMark);
    EXPECT_DOUBLE_EQ(policy.markRate(), 200.0 * 1048576);
    policy.signal(PolicyEvent::startMarkSlice);
    g_now += ms(10000);
    policy.signal(PolicyEvent::endMarkSlice);
    EXPECT_EQ(policy.markRate(), GCAllocationPolicy::kMinimumMarkRate);
}

TEST_F(GCAllocationPolicyTest, SliceLengthFollowsWhatWasAllocated) {
    GCAllocationPolicy policy = makePolicy();
    EXPECT_EQ(policy.sliceMilliseconds(), 0u);
    policy.chargeAllocation(629145 / 2);
    EXPECT_EQ(policy.sliceMilliseconds(), 2u);
    policy.chargeAllocation(629145 / 2 + 1);
    EXPECT_EQ(policy.sliceMilliseconds(), 5u);
    // Twice the budget overrun: twice the slice.
    policy.chargeAllocation(629145);
    EXPECT_EQ(policy.sliceMilliseconds(), 10u);
    // Frees credited past the whole budget (a reap before the first slice
    // of a cycle) leave nothing allocated: the shortest slice.
    policy.creditFree(4 * 629145);
    EXPECT_GT(policy.remainingMinor(), policy.minorBudget());
    EXPECT_EQ(policy.sliceMilliseconds(), 0u);
    // A budget overrun that the millisecond count cannot hold is cut there.
    policy.chargeAllocation(size_t(1) << 62);
    EXPECT_EQ(policy.sliceMilliseconds(), UINT32_MAX);

    CollectorSettings validating;
    validating.incrementalValidation = true;
    GCAllocationPolicy oneMs(nullptr, validating, m_heapSettings);
    EXPECT_EQ(oneMs.sliceMilliseconds(), 1u);
}

TEST_F(GCAllocationPolicyTest, LoadFactorByLiveSize) {
    struct Case {
        double liveMegabytes;
        double target;
    };
    // The collector takes no time: the load halves its distance to the
    // table's factor for the live size.
    for (Case c :
         {Case{9, 2.5}, Case{10, 2.0}, Case{74, 1.5}, Case{299, 1.2}, Case{300, 1.125}, Case{900, 1.125}}) {
        GCAllocationPolicy policy = makePolicy();
        policy.signalDependentAllocation(size_t(c.liveMegabytes * 1048576));
        runCycle(policy, 0, 100);
        EXPECT_DOUBLE_EQ(policy.loadFactor(), (2.5 + c.target) / 2) << c.liveMegabytes;
        EXPECT_DOUBLE_EQ(policy.liveEstimate(), c.liveMegabytes * 1048576);
        EXPECT_DOUBLE_EQ(policy.majorBudget(), policy.liveEstimate() * (policy.loadFactor() - 1));
    }
}

TEST_F(GCAllocationPolicyTest, LoadGrowsWhenTheCollectorTakesMoreThanItsShare) {
    GCAllocationPolicy policy = makePolicy();
    // Half of the cycle (more than a quarter): grows by at most 1, and
    // never past 1.15 times the table's 2.5.
    runCycle(policy, 50, 100);
    EXPECT_DOUBLE_EQ(policy.loadFactor(), 2.5 * 1.15);
    runCycle(policy, 20, 100);
    EXPECT_DOUBLE_EQ(policy.loadFactor(), (2.5 * 1.15 + 2.5) / 2);

    // From a low load the growth is (L - 1) * k, with k = u / w + 1.
    m_heapSettings.load[0] = 1.1;
    GCAllocationPolicy low = makePolicy();
    m_heapSettings.load[0] = 2.5;
    EXPECT_DOUBLE_EQ(low.loadFactor(), 1.1);
    runCycle(low, 60, 100);
    EXPECT_DOUBLE_EQ(low.loadFactor(), 1.1 + 0.1 * 1);
    runCycle(low, 250, 100);  // marking longer than the cycle's wall time: k = 3
    EXPECT_DOUBLE_EQ(low.loadFactor(), 1.2 + 0.2 * 3);
    runCycle(low, 100, 100);  // k = 2, but at most 1 per cycle
    EXPECT_DOUBLE_EQ(low.loadFactor(), 1.8 + 1);
    runCycle(low, 100, 100);
    EXPECT_DOUBLE_EQ(low.loadFactor(), 2.5 * 1.15);
}

TEST_F(GCAllocationPolicyTest, BudgetsAfterACycle) {
    GCAllocationPolicy policy = makePolicy();
    policy.signalDependentAllocation(20 * 1048576);  // 20 MB live: factor 2.0
    runCycle(policy, 0, 100);
    const double load = (2.5 + 2.0) / 2;
    const double major = 20.0 * 1048576 * (load - 1);
    EXPECT_DOUBLE_EQ(policy.majorBudget(), major);
    const int64_t minor = int64_t(major * 0.6);
    EXPECT_EQ(policy.minorBudget(), minor);
    EXPECT_DOUBLE_EQ(policy.remainingMajor(), major - double(minor));

    // Not allowed to shrink: the live estimate keeps its high mark.
    policy.signalDependentDeallocation(19 * 1048576);
    runCycle(policy, 0, 100, false);
    EXPECT_DOUBLE_EQ(policy.liveEstimate(), 20.0 * 1048576);
    // A small heap may still grow to the lower limit (256 pages).
    policy.signalDependentDeallocation(786432);
    runCycle(policy, 0, 100, true);
    EXPECT_DOUBLE_EQ(policy.liveEstimate(), 262144);
    EXPECT_LT(policy.majorBudget(), 786432);
    EXPECT_DOUBLE_EQ(policy.remainingMajor() + double(policy.remainingMinor()), 1048576 - 262144);
}

class GCPolicyInCollectorTest : public GCTest {
protected:
    static CollectorSettings settings(uint32_t mode = collectorModeIncremental) {
        CollectorSettings s;
        s.mode = mode;
        s.stress = false;  // these tests count the work the budget triggers
        return s;
    }
};

TEST_F(GCPolicyInCollectorTest, FirstWorkAfterTheFirstMinorBudgetAndTheCycleEndsWhenTheMajorOneIsGone) {
    runWithGC(settings(), [&](GC& gc) {
        GCAllocationPolicy& policy = gc.policy();
        constexpr size_t kSize = 1024;  // the 1312-byte class
        const size_t item = 1312;
        size_t allocated = size_t(policy.minorBudget() - policy.remainingMinor());  // the collector's own
        while (!gc.isMarking()) {
            const bool due = policy.remainingMinor() - int64_t(item) < 0;
            gc.alloc(kSize, 0);
            allocated += item;
            ASSERT_EQ(gc.isMarking(), due);
        }
        EXPECT_GT(allocated, size_t(629145));
        EXPECT_LE(allocated - item, size_t(629145));

        // Slices until the major budget is gone; the first work after that
        // finishes the cycle.
        const uint32_t sweeps = gc.sweepCount();
        for (int i = 0; i < 100000 && gc.sweepCount() == sweeps; i++) {
            const bool due = policy.remainingMinor() - int64_t(item) < 0;
            const bool exhausted = policy.majorBudgetExhausted();
            gc.alloc(kSize, 0);
            ASSERT_EQ(gc.sweepCount() != sweeps, due && exhausted);
        }
        EXPECT_EQ(gc.sweepCount(), sweeps + 1);
    });
}

void*& policyChainLink(void* node) {
    return *static_cast<void**>(node);
}

// A chain of conservatively scanned nodes marks about one recursion depth of
// nodes per batch, so with one batch a slice it outlasts the cycle's budget.
TEST_F(GCPolicyInCollectorTest, MarkingOutlastingTheBudgetGoesOnInSlicesUntilDoneOrTwiceTheBudgetIsUsed) {
    for (bool cutShort : {true, false}) {
        SCOPED_TRACE(cutShort ? "chain cut a few slices past the budget" : "chain far too long");
        runWithGC(settings(), [&](GC& gc) {
            TestRoot<1> root(&gc);
            void* previous = nullptr;
            for (int i = 0; i < 20000; i++) {
                void* node = gc.alloc(16, gcFlagHasPointers | gcFlagZero);
                gc.writeBarrier(node, &policyChainLink(node), previous);
                previous = node;
            }
            root.slots[0] = previous;
            gc.collect(false);
            GCAllocationPolicy& policy = gc.policy();
            policy.setClockForTesting(secondPerReadingClock);
            gc.startIncrementalMark();

            void* end = nullptr;
            int overtimeSlices = 0;
            bool finishedWithWorkLeft = false;
            const uint32_t sweeps = gc.sweepCount();
            for (int i = 0; i < 1000000 && gc.sweepCount() == sweeps; i++) {
                const bool exhausted = policy.majorBudgetExhausted();
                if (cutShort && exhausted && end == nullptr) {
                    // A hundred nodes past the marking frontier: a few
                    // slices' more work.
                    end = root.slots[0];
                    while (!GC::isWhite(end))
                        end = policyChainLink(end);
                    for (int n = 0; n < 100; n++)
                        end = policyChainLink(end);
                    gc.writeBarrier(end, &policyChainLink(end), nullptr);
                }
                const bool workLeft = !gc.markStackForTesting().isEmpty();
                const bool overdue = policy.cycleOverdue();
                const uint32_t slices = policy.markIncrements();
                gc.alloc(1024, 0);
                if (gc.sweepCount() != sweeps) {
                    ASSERT_TRUE(exhausted);
                    ASSERT_TRUE(!workLeft || overdue);
                    finishedWithWorkLeft = workLeft;
                } else if (exhausted && policy.markIncrements() != slices) {
                    overtimeSlices++;
                }
            }
            ASSERT_EQ(gc.sweepCount(), sweeps + 1);
            EXPECT_GT(overtimeSlices, 0);
            EXPECT_EQ(finishedWithWorkLeft, !cutShort);
            // Either way the mark was complete.
            gc.finishLazySweeps();
            int alive = 0;
            for (void* node = root.slots[0]; node != nullptr; node = policyChainLink(node), alive++)
                ASSERT_FALSE(GC::isFree(node)) << alive;
            EXPECT_GT(alive, 100);
        });
    }
}

// Objects made and dropped at once are freed by reference counting about as
// fast as they are made. Those frees must not hold the cycle up: marking
// advances with what is allocated, and the cycle ends within a bounded
// amount of allocation.
TEST_F(GCPolicyInCollectorTest, ACycleEndsWithinBoundedAllocationWhileCountingFreesWhatIsMade) {
    runWithGC(settings(), [&](GC& gc) {
        int destroyed = 0;
        gc.startIncrementalMark();
        ASSERT_TRUE(gc.isMarking());
        const GCAllocationPolicy& policy = gc.policy();
        const double bound = 3 * policy.majorBudget();
        const size_t item = gc.allocator(kSetCounted, sizeClassOf(sizeof(Counted))).itemSize();
        const uint32_t sweeps = gc.sweepCount();
        const uint32_t slices = policy.markIncrements();
        double allocated = 0;
        int destroyedWhileMarking = 0;
        while (gc.sweepCount() == sweeps && allocated < bound) {
            new (&gc) Counted(&destroyed);
            allocated += double(item);
            if (gc.isMarking())
                destroyedWhileMarking = destroyed;
        }
        EXPECT_GT(destroyedWhileMarking, 0);
        EXPECT_GT(policy.markIncrements(), slices);
        EXPECT_EQ(gc.sweepCount(), sweeps + 1) << "still marking after " << allocated << " bytes";
    });
}

bool anyPolicySweepPending(GC& gc) {
    for (int set = 0; set < kAllocatorSetCount; set++)
        for (size_t cls = 0; cls < kSizeClassCount; cls++)
            if (gc.allocator(GCAllocatorSet(set), cls).hasPendingSweeps())
                return true;
    return false;
}

// What the last sweep left for lazy reclamation is finished in slices by the
// work that would start the next cycle; the cycle starts after the last one.
TEST_F(GCPolicyInCollectorTest, ACycleStartsOnlyOnceTheLastSweepsAreDoneSliceBySlice) {
    runWithGC(settings(), [&](GC& gc) {
        constexpr int kObjects = 1000;  // two to a block
        constexpr size_t kSize = 1968;
        TestRoot<1> root(&gc);
        root.slots[0] = gc.alloc(kObjects * sizeof(void*), gcFlagHasPointers | gcFlagZero);
        void** objects = static_cast<void**>(root.slots[0]);
        for (int i = 0; i < kObjects; i++)
            gc.writeBarrier(objects, &objects[i], gc.alloc(kSize, 0));
        gc.collect(false);
        // One dead object in every block, remembered as a number.
        uintptr_t dead[kObjects / 2];
        for (int i = 0; i < kObjects; i += 2) {
            dead[i / 2] = uintptr_t(objects[i]);
            gc.writeBarrier(objects, &objects[i], nullptr);
        }
        gc.startIncrementalMark();
        gc.finishIncrementalMark(false, true);
        GCSizeClassAllocator& allocator = gc.allocator(kSetPointerFree, sizeClassOf(kSize));
        // Dead objects stop counting with the sweep, reclaimed or not.
        EXPECT_EQ(allocator.bytesInUse(), kObjects / 2 * kSize);
        auto reclaimed = [&] {
            return std::count_if(std::begin(dead), std::end(dead),
                                 [](uintptr_t object) { return GC::isFree(reinterpret_cast<void*>(object)); });
        };
        ASSERT_EQ(reclaimed(), 0);

        gc.policy().setClockForTesting(secondPerReadingClock);
        int slices = 0;
        for (;;) {
            ASSERT_LT(slices, kObjects);
            const auto before = reclaimed();
            gc.collectionWork();
            if (gc.isMarking())
                break;
            slices++;
            // At most one batch of blocks before the clock is read.
            EXPECT_LE(reclaimed() - before, 16);
        }
        EXPECT_GE(slices, kObjects / 2 / 16);
        EXPECT_EQ(reclaimed(), kObjects / 2);
        EXPECT_EQ(allocator.bytesInUse(), kObjects / 2 * kSize);
        EXPECT_FALSE(anyPolicySweepPending(gc));
    });
}

TEST_F(GCPolicyInCollectorTest, GreedyModeCollectsAtEveryAllocation) {
    runWithGC(settings(collectorModeGreedy), [&](GC& gc) {
        const uint32_t sweeps = gc.sweepCount();
        for (int i = 1; i <= 5; i++) {
            gc.alloc(16, gcFlagHasPointers);
            EXPECT_EQ(gc.sweepCount(), sweeps + uint32_t(i));
            // Freed items go straight back to their blocks.
            EXPECT_EQ(gc.allocator(kSetPointers, sizeClassOf(16)).quickListCount(), 0u);
        }
    });
}

TEST_F(GCPolicyInCollectorTest, DisabledCollectorNeverCollects) {
    runWithGC(settings(collectorModeDisabled), [&](GC& gc) {
        EXPECT_FALSE(gc.rcEnabled());
        for (int i = 0; i < 2000; i++)
            gc.alloc(1024, 0);
        gc.collect();
        EXPECT_EQ(gc.sweepCount(), 0u);
    });
}

TEST_F(GCPolicyInCollectorTest, CollectIfImminentClampsItsFraction) {
    runWithGC(settings(), [&](GC& gc) {
        // The budget used so far, by the collector's own allocations.
        auto used = [&] { return gc.policy().usedFraction(); };
        gc.signalDependentAllocation(size_t((0.2 - used()) * 1048576), 2);
        gc.collectIfImminent(0.1);  // as 0.25: not yet
        EXPECT_EQ(gc.sweepCount(), 0u);
        gc.signalDependentAllocation(size_t(0.1 * 1048576), 2);
        gc.collectIfImminent(0.1);
        EXPECT_EQ(gc.sweepCount(), 1u);

        const uint32_t sweeps = gc.sweepCount();
        gc.signalDependentAllocation(size_t(10 * 1048576), 2);
        EXPECT_GE(used(), 1.0);
        gc.collectIfImminent(2);  // as 1: never
        EXPECT_EQ(gc.sweepCount(), sweeps);
    });
}

TEST_F(GCPolicyInCollectorTest, DependentMemoryByKind) {
    runWithGC(settings(collectorModeDisabled), [&](GC& gc) {
        gc.signalDependentAllocation(1000, 0);
        gc.signalDependentAllocation(500, 1);
        gc.signalDependentAllocation(70, 5);
        EXPECT_EQ(gc.dependentMemory(0), 1000u);
        EXPECT_EQ(gc.dependentMemory(1), 500u);
        EXPECT_EQ(gc.policy().dependentBytes(), 1570u);
        gc.signalDependentDeallocation(400, 0);
        EXPECT_EQ(gc.dependentMemory(0), 600u);
        EXPECT_EQ(gc.policy().dependentBytes(), 1170u);
    });
}

}  // namespace
}  // namespace TXgc
