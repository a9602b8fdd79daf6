// Scaffolding for tests of the VM core and its value conversions: each test
// body runs with a fresh collector, entered through a guard, and a core made
// on it the way the player makes its own.
//
// The suite must pass with TXGC_STRESS=1 (a full collection before every
// allocation): keep the strings and boxes a test still reads in locals,
// which the conservative stack scan sees.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/VmTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/values/TaggedValue.h"
#include "vm/core/Toplevel.h"
#include "vm/debugger/Debugger.h"

namespace TXgc {
class GCWeakRef;
}

namespace Nerith::testing {

// Doubles of the tests' tables of cases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A core with the operations that the player supplies: the default API
// version is settable, interrupts and stack overflows are counted instead
// of thrown, and a global environment gets the VM's own toplevel.
class TestCore : public AvmCore {
public:
    explicit TestCore(TXgc::GC* gc, int32_t apiSeries = 0) : AvmCore(gc, apiSeries) {}

    Toplevel* createToplevel(PoolEnv*) override { return new (gc(), Toplevel::kAllocFlags) Toplevel(this); }
    int32_t defaultApiVersion() override { return apiVersion; }
    void interrupt(MethodEnv* env, InterruptKind kind) override {
        interrupts.push_back(kind);
        if (onInterrupt)
            onInterrupt(env, kind);
    }
    void stackOverflow(MethodEnv*) override { stackOverflows++; }
    std::unique_ptr<Debugger> createDebugger() override { return makeDebugger ? makeDebugger(this) : nullptr; }

    int32_t apiVersion = 0;
    // The debugger initDebugger makes (none unset).
    std::function<std::unique_ptr<Debugger>(AvmCore*)> makeDebugger;
    std::vector<InterruptKind> interrupts;
    // What a test makes of an interrupt besides counting it (the player
    // raises its time-out error).
    std::function<void(MethodEnv*, InterruptKind)> onInterrupt;
    int stackOverflows = 0;
};

class CoreTest : public TXgc::testing::GCTest {
protected:
    // Runs body(core) with a new core on a new collector.
    template <class Body>
    void run(Body&& body, const TXgc::CollectorSettings& settings = TXgc::CollectorSettings()) {
        const bool completed = TXgc::testing::runWithGC(settings, [&](TXgc::GC& gc) {
            TestCore* core = new TestCore(&gc);
            body(*core);
            delete core;
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

String* latin1(AvmCore& core, const char* text, int32_t length = -1);
// A full collection of the core's heap, for tests of what survives one;
// without the stack scan, only what the heap and the roots reach survives
// (VmTestSupport.cpp, so that such tests need not include the collector).
void fullCollection(AvmCore& core, bool scanStack = true);
// The core's collector's weak reference to `object`.
TXgc::GCWeakRef* weakRefTo(AvmCore& core, const void* object);

// Doubles compared as a conversion must reproduce them: NaN equals NaN, and
// the two zeros differ.
inline bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

}  // namespace Nerith::testing
