// A core over the core library for benchmarks: a fresh heap, collector and
// core whose global environment is up, torn down when the body returns.
#pragma once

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

}  // namespace Nerith::bench
