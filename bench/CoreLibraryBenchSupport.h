// A core over the core library for benchmarks: a fresh heap, collector and
// core whose global environment is up, torn down when the body returns.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/CoreLibraryBinding.h"

namespace Nerith::bench {

class BenchCore : public AvmCore {
public:
    explicit BenchCore(TXgc::GC* gc) : AvmCore(gc, 0) {}
    Toplevel* createToplevel(PoolEnv*) override { return new (gc(), Toplevel::kAllocFlags) Toplevel(this); }
    int32_t defaultApiVersion() override { return 0; }
    void interrupt(MethodEnv*, InterruptKind) override {}
    void stackOverflow(MethodEnv*) override {}
};

// body(core, toplevel) on a new core over the core library.
template <class Body>
void withCoreLibrary(Body&& body) {
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    TXgc::runInHeapEntryFrame([&] {
        auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            auto* core = new BenchCore(gc);
            core->initBuiltinPool(kCoreLibraryBinding);
            Toplevel* toplevel = core->createGlobalEnvironment();
            body(static_cast<AvmCore&>(*core), toplevel);
            delete core;
        }
        delete gc;
    });
    TXgc::GCHeap::destroy();
}

// Counts the page heap's address-space calls from here to the end of the
// scope (the timed loop) and reports them per iteration as the counter
// "maps": a workload that drops what it makes should need none once warm.
class HeapMappingCounter {
public:
    explicit HeapMappingCounter(benchmark::State& state) : m_state(state), m_start(calls()) {}
    ~HeapMappingCounter() {
        m_state.counters["maps"] =
            benchmark::Counter(double(calls() - m_start), benchmark::Counter::kAvgIterations);
    }
    HeapMappingCounter(const HeapMappingCounter&) = delete;
    HeapMappingCounter& operator=(const HeapMappingCounter&) = delete;

private:
    static size_t calls() { return TXgc::GCHeap::instance()->mappingCalls().total(); }
    benchmark::State& m_state;
    const size_t m_start;
};

}  // namespace Nerith::bench
