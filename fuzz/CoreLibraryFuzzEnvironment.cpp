#include "CoreLibraryFuzzEnvironment.h"

#include <cstdlib>

#include "FuzzCore.h"
#include "FuzzHeap.h"
#include "HeapLeakRoots.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/CoreLibraryBinding.h"

namespace Nerith::fuzzing {
namespace {

// The toplevel lives in the core, which is a root covering itself.
struct EnvironmentCore : FuzzCore {
    using FuzzCore::FuzzCore;
    Toplevel* toplevel = nullptr;
};

TXgc::GC* g_gc = nullptr;
EnvironmentCore* g_core = nullptr;

void destroyEnvironment() {
    TXgc::runInHeapEntryFrame([&] {
        {
            TXgc::GCEntryGuard guard(g_gc, false);
            delete g_core;
        }
        delete g_gc;
    });
    TXgc::GCHeap::destroy();
}

}  // namespace

void initCoreLibraryEnvironment(uint32_t heapLimitPages) {
    initFuzzHeap(heapLimitPages);
    TXgc::runInHeapEntryFrame([&] {
        g_gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        TXgc::GCEntryGuard guard(g_gc, false);
        g_core = new EnvironmentCore(g_gc);
        g_core->initBuiltinPool(kCoreLibraryBinding);
        g_core->toplevel = g_core->createGlobalEnvironment();
    });
    if (g_core == nullptr || g_core->toplevel == nullptr)
        std::abort();
    fuzzheap::showHeapToLeakChecker();
    std::atexit(destroyEnvironment);
}

Toplevel* environmentToplevel() {
    return g_core->toplevel;
}

void runInEnvironment(void (*body)(const uint8_t* data, size_t size), const uint8_t* data, size_t size) {
    fuzzheap::startInput();
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(g_gc, false);
        body(data, size);
    });
    if (TXgc::GCHeap::isInAbortState())
        std::abort();
    // The core library's objects are few: a collection costs a few
    // milliseconds, and the inputs that keep blocks (compiled patterns, a
    // block's domain) keep them in every run.
    fuzzheap::endInput(g_gc, true);
}

}  // namespace Nerith::fuzzing
