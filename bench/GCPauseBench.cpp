// Pauses and memory overhead of incremental collection under a large live
// heap: about 200 MB of small objects and pointer-rich arrays stays reachable
// while the program keeps replacing parts of it, so every cycle marks the
// whole live heap in slices between allocations and then finishes.
//
// Every allocation is timed; the collector's work runs inside allocations, so
// the longest call of each kind is the pause the program sees:
//   longest_start_ms   a cycle's start: the roots marked, the first slice
//   longest_slice_ms   any later mark slice
//   longest_finish_ms  the finish: what is left to mark (the queued
//                      containers and what was allocated since the last
//                      slice), final root and stack scan, finalization and
//                      sweep
//   longest_other_ms   any other call (lazy sweeping, the sweep slices that
//                      precede a cycle, new blocks and heap growth)
//   peak_rss_mb / live_mb   the process's peak resident memory and the bytes
//                      still live after a full collection at the end
//   *_over_2ms         how many calls of each kind took longer than 2 ms
//                      (twice the shortest slice); on a shared machine the
//                      longest call can be a scheduler or page-fault stall,
//                      these counts show whether long calls are the rule
//   slices             mark slices in the timed part
// Two runs: the collector's default slices and its one-millisecond slices.
//
// Run by hand: build with -DBUILD_BENCHMARKS=ON, then bench/GCPauseBench.
// Do not set TXGC_STRESS (it collects before every allocation).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "memory/CollectorSettings.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/GCRoot.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"

namespace {

using namespace TXgc;
using Clock = std::chrono::steady_clock;

// A bucket is a pointer array of kBucketSlots small nodes; buckets hang from
// the directory, a few large pointer arrays. One bucket is about 11 KB.
constexpr size_t kNodeSize = 48;
constexpr size_t kBucketSlots = 200;
constexpr size_t kDirectorySlots = 4096;  // 32 KB arrays: large objects
constexpr size_t kDirectoryArrays = 5;
constexpr size_t kBuckets = kDirectorySlots * kDirectoryArrays * 88 / 100;  // about 200 MB
constexpr int kFlags = gcFlagZero | gcFlagHasPointers;

class PauseBenchRoot : public GCRoot {
public:
    explicit PauseBenchRoot(GC* gc) : GCRoot(gc, nullptr, 0) { setRange(directory, sizeof directory); }
    void* directory[kDirectoryArrays] = {};
};

struct Pauses {
    double start = 0;
    double slice = 0;
    double finish = 0;
    double other = 0;
    int startsOver2ms = 0;
    int slicesOver2ms = 0;
    int finishesOver2ms = 0;
    int othersOver2ms = 0;
};

// Allocates through the collector, timing the call and filing it by the
// collection work it ran.
class TimedAllocator {
public:
    explicit TimedAllocator(GC* gc) : m_gc(gc) {}

    void* alloc(size_t size) {
        const uint32_t sweeps = m_gc->sweepCount();
        const uint32_t slices = m_gc->policy().markIncrements();
        const bool wasMarking = m_gc->isMarking();
        const Clock::time_point began = Clock::now();
        void* object = m_gc->alloc(size, kFlags);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        const bool finish = m_gc->sweepCount() != sweeps;
        const bool started = !finish && !wasMarking && m_gc->isMarking();
        const bool slice = !finish && !started && m_gc->policy().markIncrements() != slices;
        double& longest = finish ? pauses.finish : started ? pauses.start : slice ? pauses.slice : pauses.other;
        int& over = finish  ? pauses.finishesOver2ms
                    : started ? pauses.startsOver2ms
                    : slice ? pauses.slicesOver2ms
                            : pauses.othersOver2ms;
        longest = std::max(longest, ms);
        over += ms > 2.0;
        return object;
    }

    Pauses pauses;

private:
    GC* m_gc;
};

void** slotsOf(void* array) {
    return static_cast<void**>(array);
}

void* makeBucket(GC* gc, TimedAllocator& allocator, uint32_t seed) {
    void* bucket = allocator.alloc(kBucketSlots * sizeof(void*));
    void* previous = nullptr;
    for (size_t i = 0; i < kBucketSlots; i++) {
        void* node = allocator.alloc(kNodeSize);
        gc->writeBarrier(node, &slotsOf(node)[0], previous);
        slotsOf(node)[2] = reinterpret_cast<void*>(uintptr_t(seed + i) << 3 | 1);  // not a pointer
        gc->writeBarrier(bucket, &slotsOf(bucket)[i], node);
        previous = node;
    }
    return bucket;
}

void** directorySlot(PauseBenchRoot* root, size_t bucket) {
    return &slotsOf(root->directory[bucket / kDirectorySlots])[bucket % kDirectorySlots];
}

// Starts the peak over from what is resident now (Linux: "5" to clear_refs).
void resetPeakResident() {
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

size_t peakResidentBytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    size_t kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %zu kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib * 1024;
}

void BM_LiveHeapPauses(benchmark::State& state) {
    const bool oneMsSlices = state.range(0) != 0;
    resetPeakResident();
    GCHeap::initEntryLock();
    GCHeap::init(PageHeapSettings());
    runInHeapEntryFrame([&] {
        CollectorSettings settings;
        settings.incrementalValidation = oneMsSlices;
        GC* gc = new GC(GCHeap::instance(), settings);
        {
            GCEntryGuard guard(gc);
            auto* root = new PauseBenchRoot(gc);
            TimedAllocator allocator(gc);
            for (void*& array : root->directory)
                array = allocator.alloc(kDirectorySlots * sizeof(void*));
            for (size_t b = 0; b < kBuckets; b++) {
                void* array = root->directory[b / kDirectorySlots];
                gc->writeBarrier(array, directorySlot(root, b), makeBucket(gc, allocator, uint32_t(b)));
            }
            // Only the steady state counts: building the heap grows it.
            allocator.pauses = Pauses();
            const uint32_t sweepsBefore = gc->sweepCount();
            const uint32_t slicesBefore = gc->policy().markIncrements();

            uint32_t random = 12345;
            for (auto _ : state) {
                // Replace one bucket, and one node of another bucket.
                random = random * 1103515245u + 12345u;
                const size_t b = (random >> 8) % kBuckets;
                void* array = root->directory[b / kDirectorySlots];
                gc->writeBarrier(array, directorySlot(root, b), makeBucket(gc, allocator, random));
                void* other = *directorySlot(root, (b * 7919) % kBuckets);
                void* node = allocator.alloc(kNodeSize);
                gc->writeBarrier(other, &slotsOf(other)[random % kBucketSlots], node);
            }

            state.counters["cycles"] = double(gc->sweepCount() - sweepsBefore);
            state.counters["longest_start_ms"] = allocator.pauses.start;
            state.counters["longest_slice_ms"] = allocator.pauses.slice;
            state.counters["longest_finish_ms"] = allocator.pauses.finish;
            state.counters["longest_other_ms"] = allocator.pauses.other;
            state.counters["start_over_2ms"] = allocator.pauses.startsOver2ms;
            state.counters["slice_over_2ms"] = allocator.pauses.slicesOver2ms;
            state.counters["finish_over_2ms"] = allocator.pauses.finishesOver2ms;
            state.counters["other_over_2ms"] = allocator.pauses.othersOver2ms;
            state.counters["slices"] = double(gc->policy().markIncrements() - slicesBefore);
            gc->collect(false);
            gc->finishLazySweeps();
            const double live = double(gc->bytesInUse());
            const double peak = double(peakResidentBytes());
            state.counters["live_mb"] = live / 1048576.0;
            state.counters["peak_rss_mb"] = peak / 1048576.0;
            state.counters["rss_per_live"] = peak / live;
            delete root;
        }
        delete gc;
    });
    GCHeap::destroy();
    state.SetItemsProcessed(state.iterations() * int64_t(kBucketSlots + 2));
}

// The default slices, then one-millisecond slices (a collector setting).
// Each run builds its own heap and starts the peak afresh.
BENCHMARK(BM_LiveHeapPauses)->Arg(0)->Arg(1)->Iterations(40000)->Unit(benchmark::kMillisecond);

}  // namespace
