// Allocation and collection throughput of small objects: the same workloads
// (building and dropping linked lists and binary trees of 16- to 64-byte
// nodes) on our collector, on malloc/free and on the Boehm collector, side by
// side in one run. The collectors reclaim what is dropped on their own
// schedule, so their collection work is part of what is measured; malloc
// frees every node explicitly.
//
// Run by hand: build with -DBUILD_BENCHMARKS=ON, then bench/GCAllocationBench.
// Do not set TXGC_STRESS (it collects before every allocation).
#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "memory/CollectorSettings.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"

namespace {

using namespace TXgc;

// A node is `size` bytes: two link words (next, or left and right), the rest
// payload whose last word is written so every node is touched.
constexpr size_t kLinkWords = 2;
constexpr int kListLength = 4096;
constexpr int kTreeDepth = 12;  // 8191 nodes

void** nodeLinks(void* node) {
    return static_cast<void**>(node);
}

void touchPayload(void* node, size_t size, uintptr_t value) {
    if (size > kLinkWords * sizeof(void*))
        static_cast<uintptr_t*>(node)[size / sizeof(uintptr_t) - 1] = value;
}

// ---- The allocators, each with alloc (zeroed), link and drop ----

class TxgcAllocator {
public:
    explicit TxgcAllocator(GC* gc) : m_gc(gc) {}
    void* alloc(size_t size) { return m_gc->alloc(size, gcFlagZero | gcFlagHasPointers); }
    // A field of a collected object is stored through the write barrier.
    void link(void* node, size_t slot, void* value) {
        m_gc->writeBarrier(node, &nodeLinks(node)[slot], value);
    }
    void dropList(void*) {}
    void dropTree(void*) {}

private:
    GC* m_gc;
};

class MallocAllocator {
public:
    void* alloc(size_t size) { return std::calloc(1, size); }
    void link(void* node, size_t slot, void* value) { nodeLinks(node)[slot] = value; }
    void dropList(void* head) {
        while (head != nullptr) {
            void* next = nodeLinks(head)[0];
            std::free(head);
            head = next;
        }
    }
    void dropTree(void* root) {
        if (root == nullptr)
            return;
        dropTree(nodeLinks(root)[0]);
        dropTree(nodeLinks(root)[1]);
        std::free(root);
    }
};

class BoehmAllocator {
public:
    void* alloc(size_t size) { return GC_MALLOC(size); }
    void link(void* node, size_t slot, void* value) { nodeLinks(node)[slot] = value; }
    void dropList(void*) {}
    void dropTree(void*) {}
};

// ---- Workloads ----

template <class Allocator>
void* buildList(Allocator& allocator, size_t size) {
    void* head = nullptr;
    for (int i = 0; i < kListLength; i++) {
        void* node = allocator.alloc(size);
        allocator.link(node, 0, head);
        touchPayload(node, size, uintptr_t(i));
        head = node;
    }
    return head;
}

template <class Allocator>
void* buildTree(Allocator& allocator, size_t size, int depth) {
    if (depth == 0)
        return nullptr;
    void* node = allocator.alloc(size);
    // The node is reachable from this frame while its subtrees allocate.
    allocator.link(node, 0, buildTree(allocator, size, depth - 1));
    allocator.link(node, 1, buildTree(allocator, size, depth - 1));
    touchPayload(node, size, uintptr_t(depth));
    return node;
}

struct ListWorkload {
    static constexpr int64_t kNodes = kListLength;
    template <class Allocator>
    static void run(Allocator& allocator, size_t size) {
        void* head = buildList(allocator, size);
        benchmark::DoNotOptimize(head);
        allocator.dropList(head);
    }
};

struct TreeWorkload {
    static constexpr int64_t kNodes = (int64_t(1) << kTreeDepth) - 1;
    template <class Allocator>
    static void run(Allocator& allocator, size_t size) {
        void* root = buildTree(allocator, size, kTreeDepth);
        benchmark::DoNotOptimize(root);
        allocator.dropTree(root);
    }
};

// ---- Benchmarks ----

template <class Workload, class Allocator>
void runWorkload(benchmark::State& state, Allocator& allocator) {
    const size_t size = size_t(state.range(0));
    for (auto _ : state)
        Workload::run(allocator, size);
    state.SetItemsProcessed(state.iterations() * Workload::kNodes);
    state.SetBytesProcessed(state.iterations() * Workload::kNodes * int64_t(size));
}

// A fresh page heap and collector per run, entered like any engine entry
// point.
template <class Workload>
void BM_Txgc(benchmark::State& state) {
    GCHeap::initEntryLock();
    GCHeap::init(PageHeapSettings());
    runInHeapEntryFrame([&] {
        GC* gc = new GC(GCHeap::instance(), CollectorSettings());
        {
            GCEntryGuard guard(gc);
            TxgcAllocator allocator(gc);
            runWorkload<Workload>(state, allocator);
            state.counters["sweeps"] = double(gc->sweepCount());
        }
        delete gc;
    });
    GCHeap::destroy();
}

template <class Workload>
void BM_Malloc(benchmark::State& state) {
    MallocAllocator allocator;
    runWorkload<Workload>(state, allocator);
}

template <class Workload>
void BM_Boehm(benchmark::State& state) {
    static const bool initialized = [] {
        GC_INIT();
        return true;
    }();
    benchmark::DoNotOptimize(initialized);
    BoehmAllocator allocator;
    const GC_word collectionsBefore = GC_get_gc_no();
    runWorkload<Workload>(state, allocator);
    state.counters["collections"] = double(GC_get_gc_no() - collectionsBefore);
}

// Node sizes 16, 32 and 64 bytes, each allocator in turn.
#define TXGC_ALLOCATION_BENCHMARKS(Workload)                            \
    BENCHMARK_TEMPLATE(BM_Txgc, Workload)->Arg(16)->Arg(32)->Arg(64);   \
    BENCHMARK_TEMPLATE(BM_Malloc, Workload)->Arg(16)->Arg(32)->Arg(64); \
    BENCHMARK_TEMPLATE(BM_Boehm, Workload)->Arg(16)->Arg(32)->Arg(64)

TXGC_ALLOCATION_BENCHMARKS(ListWorkload);
TXGC_ALLOCATION_BENCHMARKS(TreeWorkload);

}  // namespace
