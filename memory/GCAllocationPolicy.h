// When collection work runs and how much. Allocation is paid for from a
// budget of bytes (remainingMinor); when it runs out the collector starts a
// cycle, runs one time-bounded mark slice, or finishes the cycle. Budgets
// follow the live heap size, a load factor that adapts to how much time the
// collector takes, and the measured marking rate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/CollectorSettings.h"
#include "memory/PageHeapSettings.h"

namespace TXgc {

class GC;

enum class PolicyEvent : int {
    startIncrementalMark = 1,
    endStartIncrementalMark = 2,
    startMarkSlice = 3,
    endMarkSlice = 4,
    startFinalRootAndStackScan = 5,
    endFinalRootAndStackScan = 6,
    startFinalizeAndSweep = 7,
    endFinalizeAndSweep = 8,          // the heap target may shrink
    endFinalizeAndSweepNoShrink = 9,  // it may not
    startReap = 10,
    endReap = 11,
};

class GCAllocationPolicy {
public:
    static constexpr double kSliceSeconds = 0.005;
    static constexpr double kInitialMarkRate = 104857600.0;  // bytes per second
    static constexpr double kMinimumMarkRate = 10485760.0;
    static constexpr int64_t kGreedyBudget = -1073741823;

    using Clock = uint64_t (*)();

    // `gc` supplies the live size at the end of a cycle (null: only
    // dependent memory counts, for tests of the arithmetic). `live` is the
    // heap's live settings: the load tables are read at every adjustment.
    GCAllocationPolicy(const GC* gc, const CollectorSettings& settings, const PageHeapSettings& live);

    // Phase notifications from the collector.
    void signal(PolicyEvent event);
    // Forgets the phase that was running (abandoned collection): its time is
    // not charged to any later phase.
    void abandonPhase() {
        m_phaseStart = m_reapStart = now();
        m_cycleRunning = false;
    }

    // ---- The allocation budget ----
    // Charges an allocation; true when collection work is due.
    bool chargeAllocation(size_t bytes) {
        m_remainingMinor -= int64_t(bytes);
        return m_remainingMinor < 0;
    }
    // Frees refund the budget between cycles only. During a cycle the budget
    // paces marking, and freeing does not shorten the marking left: objects
    // made and dropped at once (freed by reference counting about as fast
    // as they are made) would otherwise hold a cycle in marking for good.
    void creditFree(size_t bytes) {
        if (!m_cycleRunning)
            m_remainingMinor += int64_t(bytes);
    }
    bool signalDependentAllocation(size_t bytes);  // true when work is due
    void signalDependentDeallocation(size_t bytes);

    uint32_t sliceMilliseconds() const;
    // After a slice of the lazy sweep that precedes a cycle: the next minor
    // budget, set as after a mark slice, without counting a mark slice.
    void endSweepSlice() { setNextMinorBudget(); }
    bool majorBudgetExhausted() const { return m_remainingMajor <= 0; }
    // The mutator has allocated twice the cycle's budget: marking that still
    // has not caught up is finished at once, so the heap stays bounded.
    bool cycleOverdue() const { return m_remainingMajor + m_majorBudget <= 0; }
    // Share of the cycle's budget already used, 0 ... 1.
    double usedFraction() const;

    void setLowerLimit(uint32_t pages) { m_lowerLimit = pages; }

    bool fullCollectionQueued() const { return m_fullCollectionQueued; }
    void queueFullCollection() { m_fullCollectionQueued = true; }
    void clearFullCollectionQueued() { m_fullCollectionQueued = false; }

    // ---- Pages the collector holds ----
    void addPages(size_t pages);
    void removePages(size_t pages) { m_pagesOwned -= uint32_t(pages); }
    uint32_t pagesOwned() const { return m_pagesOwned; }

    // ---- Marking volume (counted by the marker) ----
    void countMarkedBytes(size_t bytes) { m_bytesMarked += bytes; }
    uint64_t totalBytesMarked() const { return m_bytesMarked; }
    double totalMarkSeconds() const;

    // ---- Statistics ----
    uint32_t markIncrements() const { return m_count[int(Phase::markSlice)]; }
    double markRate() const { return m_markRate; }
    double loadFactor() const { return m_load; }
    double liveEstimate() const { return m_liveEstimate; }
    double majorBudget() const { return m_majorBudget; }
    double remainingMajor() const { return m_remainingMajor; }
    int64_t minorBudget() const { return m_minorBudget; }
    int64_t remainingMinor() const { return m_remainingMinor; }
    uint64_t dependentBytes() const { return m_dependentBytes; }
    Clock clock() const { return m_clock; }

    // Test seam: time from another source, so the adaptive arithmetic can be
    // checked with exact durations.
    void setClockForTesting(Clock clock) { m_clock = clock; }

private:
    enum class Phase : int { start, markSlice, finalScan, sweep, reap, count };

    void setFirstBudgets();
    void endSlice();
    void setNextMinorBudget();
    void endCycle(bool mayShrink);
    void updateMarkRate();
    void setMinorFrom(double remaining);
    double loadTarget(double liveMegabytes) const;
    void endPhase(Phase phase, uint64_t start);
    void resetReapStatistics();
    uint64_t now() const { return m_clock(); }

    const GC* m_gc;
    const PageHeapSettings& m_live;
    Clock m_clock;
    bool m_incremental;
    bool m_greedy;
    bool m_fixedOneMsSlices;

    bool m_cycleRunning = false;  // from the start of marking to the end of the sweep

    uint32_t m_lowerLimit;
    bool m_fullCollectionQueued = false;
    double m_markRate = kInitialMarkRate;
    double m_load;
    double m_firstSliceShare;   // F
    double m_workFraction;      // G
    double m_loadCeiling;       // C
    double m_liveEstimate = 0;  // H
    double m_majorBudget = 0;
    double m_remainingMajor = 0;
    int64_t m_minorBudget = 0;
    // 64 bits so that one very large allocation cannot wrap the budget.
    int64_t m_remainingMinor = 0;
    uint32_t m_pagesOwned = 0;
    uint64_t m_dependentBytes = 0;

    uint64_t m_phaseStart = 0;
    uint64_t m_reapStart = 0;  // reaps may run inside other phases
    uint32_t m_count[int(Phase::count)] = {};
    uint64_t m_totalTicks[int(Phase::count)] = {};
    uint64_t m_cycleStart = 0;
    uint64_t m_cycleCollectorTicks = 0;  // u
    uint64_t m_bytesMarked = 0;
};

}  // namespace TXgc
