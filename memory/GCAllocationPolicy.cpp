#include "memory/GCAllocationPolicy.h"

#include <algorithm>
#include <cmath>

#include "memory/GC.h"
#include "memory/VMPI.h"

namespace TXgc {

namespace {
constexpr int64_t kMaxMinorBudget = 2147483647;
constexpr double kMegabyte = 1048576.0;
}  // namespace

GCAllocationPolicy::GCAllocationPolicy(const GC* gc, const CollectorSettings& settings,
                                       const PageHeapSettings& live)
    : m_gc(gc),
      m_live(live),
      m_clock(vmpiTicks),
      m_incremental(settings.mode == collectorModeIncremental),
      m_greedy(settings.mode == collectorModeGreedy),
      m_fixedOneMsSlices(settings.incrementalValidation),
      m_lowerLimit(settings.initialThreshold),
      m_load(live.load[0]),
      m_firstSliceShare(1.0 - 1.0 / live.load[0]),
      m_workFraction(live.markWorkFraction),
      m_loadCeiling(live.loadCeiling) {
    setFirstBudgets();
}

void GCAllocationPolicy::setFirstBudgets() {
    m_majorBudget = double(m_lowerLimit) * 4096.0;
    setMinorFrom(m_majorBudget);
}

// Splits what the mutator may allocate in this cycle between the first
// minor budget and the rest of the major one.
void GCAllocationPolicy::setMinorFrom(double remaining) {
    m_minorBudget =
        m_incremental ? std::max<int64_t>(1, int64_t(remaining * m_firstSliceShare)) : int64_t(remaining);
    m_remainingMinor = m_minorBudget;
    m_remainingMajor = remaining - double(m_minorBudget);
    if (m_greedy)
        m_remainingMinor = kGreedyBudget;
}

void GCAllocationPolicy::signal(PolicyEvent event) {
    switch (event) {
        case PolicyEvent::startIncrementalMark:
            m_cycleStart = now();
            m_cycleCollectorTicks = 0;
            m_phaseStart = m_cycleStart;
            m_cycleRunning = true;
            break;
        case PolicyEvent::startMarkSlice:
        case PolicyEvent::startFinalRootAndStackScan:
        case PolicyEvent::startFinalizeAndSweep:
            m_phaseStart = now();
            break;
        case PolicyEvent::startReap:
            m_reapStart = now();
            break;
        case PolicyEvent::endStartIncrementalMark:
            endPhase(Phase::start, m_phaseStart);
            updateMarkRate();
            break;
        case PolicyEvent::endMarkSlice:
            endPhase(Phase::markSlice, m_phaseStart);
            updateMarkRate();
            endSlice();
            break;
        case PolicyEvent::endFinalRootAndStackScan:
            endPhase(Phase::finalScan, m_phaseStart);
            updateMarkRate();
            break;
        case PolicyEvent::endFinalizeAndSweep:
        case PolicyEvent::endFinalizeAndSweepNoShrink:
            endPhase(Phase::sweep, m_phaseStart);
            m_cycleRunning = false;
            endCycle(event == PolicyEvent::endFinalizeAndSweep);
            break;
        case PolicyEvent::endReap:
            endPhase(Phase::reap, m_reapStart);
            break;
    }
}

void GCAllocationPolicy::endPhase(Phase phase, uint64_t start) {
    const uint64_t elapsed = now() - start;
    const int i = int(phase);
    m_count[i]++;
    m_totalTicks[i] += elapsed;
    if (phase != Phase::reap)
        m_cycleCollectorTicks += elapsed;
}

double GCAllocationPolicy::totalMarkSeconds() const {
    const uint64_t ticks = m_totalTicks[int(Phase::start)] + m_totalTicks[int(Phase::markSlice)] +
                           m_totalTicks[int(Phase::finalScan)];
    return double(ticks) / double(vmpiTicksPerSecond());
}

void GCAllocationPolicy::updateMarkRate() {
    const double seconds = totalMarkSeconds();
    if (seconds <= 0)
        return;
    m_markRate = std::max(double(m_bytesMarked) / seconds, kMinimumMarkRate);
}

uint32_t GCAllocationPolicy::sliceMilliseconds() const {
    if (m_fixedOneMsSlices)
        return 1;
    if (m_minorBudget <= 0)
        return uint32_t(kSliceSeconds * 1000);
    // Frees credited since the budget was set can leave more than the whole
    // budget (counted objects freed by the reap that opens a collection,
    // before its first slice): nothing was allocated, so the slice is the
    // shortest. An overrun lengthens the slice, up to what the count holds.
    const double allocated = std::max(0.0, double(m_minorBudget - m_remainingMinor));
    return uint32_t(std::min(kSliceSeconds * 1000 * allocated / double(m_minorBudget), double(UINT32_MAX)));
}

void GCAllocationPolicy::endSlice() {
    setNextMinorBudget();
}

void GCAllocationPolicy::setNextMinorBudget() {
    if (m_remainingMinor < 0) {
        m_remainingMajor += double(m_remainingMinor);
        m_remainingMinor = 0;
    }
    // What one slice marks pays for the allocation until the next one: with
    // one-millisecond slices the budget shrinks with them, or marking would
    // fall behind the mutator by the same factor.
    const double sliceSeconds = m_fixedOneMsSlices ? 0.001 : kSliceSeconds;
    const double x = sliceSeconds * m_markRate * (m_load - 1) * (1 - m_firstSliceShare) / m_load;
    m_minorBudget = int64_t(std::clamp(x, 1.0, double(kMaxMinorBudget)));
    m_remainingMinor = m_minorBudget;
    m_remainingMajor -= double(m_minorBudget);
    if (m_greedy)
        m_remainingMinor = kGreedyBudget;
}

double GCAllocationPolicy::loadTarget(double liveMegabytes) const {
    for (int i = 0; i < PageHeapSettings::kLoadEntries - 1; i++)
        if (m_live.loadCutoff[i] > liveMegabytes)
            return m_live.load[i];
    return m_live.load[PageHeapSettings::kLoadEntries - 1];
}

void GCAllocationPolicy::endCycle(bool mayShrink) {
    // A cycle shorter than one tick still counts as one, so the share of
    // collector time stays defined.
    const uint64_t cycleTicks = std::max<uint64_t>(now() - m_cycleStart, 1);

    double live = double(m_gc != nullptr ? m_gc->bytesInUse() : 0) + double(m_dependentBytes);
    if (!mayShrink)
        live = std::max(live, m_liveEstimate);
    m_liveEstimate = live;

    const double target = loadTarget(live / kMegabyte);
    if (m_workFraction * double(cycleTicks) < double(m_cycleCollectorTicks)) {
        // The collector used more than its share: allocate more per cycle.
        const double k = double(m_cycleCollectorTicks / cycleTicks + 1);
        m_load += std::min((m_load - 1) * k, 1.0);
        if (m_loadCeiling != 0 && m_load > target * m_loadCeiling)
            m_load = target * m_loadCeiling;
    } else {
        m_load = (m_load + target) / 2;
    }

    m_majorBudget = m_liveEstimate * (m_load - 1);
    setMinorFrom(std::max(m_majorBudget, double(m_lowerLimit) * 4096.0 - m_liveEstimate));
    resetReapStatistics();
}

void GCAllocationPolicy::resetReapStatistics() {
    const int i = int(Phase::reap);
    m_count[i] = 0;
    m_totalTicks[i] = 0;
}

double GCAllocationPolicy::usedFraction() const {
    if (m_majorBudget <= 0)
        return 1.0;
    const double left = (m_remainingMajor + double(m_remainingMinor)) / m_majorBudget;
    return 1.0 - std::min(std::max(left, 0.0), 1.0);
}

bool GCAllocationPolicy::signalDependentAllocation(size_t bytes) {
    m_dependentBytes += bytes;
    return chargeAllocation(bytes);
}

void GCAllocationPolicy::signalDependentDeallocation(size_t bytes) {
    m_dependentBytes -= std::min<uint64_t>(bytes, m_dependentBytes);
    creditFree(bytes);
}

void GCAllocationPolicy::addPages(size_t pages) {
    m_pagesOwned += uint32_t(pages);
}

}  // namespace TXgc
