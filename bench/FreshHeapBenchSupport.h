// A benchmark iteration on a fresh page heap and collector: nothing one
// iteration allocated is left for the next to sweep or to find warm.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"

namespace benchsupport {

// body(gc) once per iteration inside the heap's entry frame and the
// collector's guard; body returns the time of the part it measured, which
// becomes the iteration's (manual) time.
template <class Body>
void onFreshHeap(benchmark::State& state, Body&& body) {
    for (auto _ : state) {
        TXgc::GCHeap::initEntryLock();
        TXgc::GCHeap::init(TXgc::PageHeapSettings());
        std::chrono::steady_clock::duration measured{};
        TXgc::runInHeapEntryFrame([&] {
            auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
            {
                TXgc::GCEntryGuard guard(gc, false);
                measured = body(gc);
            }
            delete gc;
        });
        TXgc::GCHeap::destroy();
        state.SetIterationTime(std::chrono::duration<double>(measured).count());
    }
}

}  // namespace benchsupport
