// The core every fuzz target runs on. No host stands behind it: interrupts
// and stack overflows are left to the VM's own handling, and every toplevel
// is a plain one.
#pragma once

#include <cstdint>

#include "FuzzHeap.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/HeapEntryFrame.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"

namespace Nerith::fuzzing {

class FuzzCore : public AvmCore {
public:
    explicit FuzzCore(TXgc::GC* gc, int32_t apiVersion = 0) : AvmCore(gc, 0), m_apiVersion(apiVersion) {}
    Toplevel* createToplevel(PoolEnv*) override { return new (gc(), Toplevel::kAllocFlags) Toplevel(this); }
    int32_t defaultApiVersion() override { return m_apiVersion; }
    void interrupt(MethodEnv* env, InterruptKind kind) override {
        if (onInterrupt != nullptr)
            onInterrupt(this, env, kind);
    }
    void stackOverflow(MethodEnv*) override {}

    // What a target makes of an interrupt (a watchdog that ends runaway
    // code); nothing when unset.
    void (*onInterrupt)(FuzzCore* core, MethodEnv* env, InterruptKind kind) = nullptr;

private:
    int32_t m_apiVersion;
};

// One input on a core of its own: a collector and a core made for it inside
// a heap entry frame, `work(core)`, both deleted (the collector's teardown
// finalizes every object of the input, so nothing is left for the leak
// check), and the page heap renewed after an out-of-memory abort.
template <class Work>
void runOnFreshCore(uint32_t heapLimitPages, Work&& work) {
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GC* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            FuzzCore* core = new FuzzCore(gc);
            work(core);
            delete core;
        }
        delete gc;
    });
    renewFuzzHeapAfterAbort(heapLimitPages);
}

}  // namespace Nerith::fuzzing
