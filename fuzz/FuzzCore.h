// The core every fuzz target runs on. No host stands behind it: interrupts
// and stack overflows are left to the VM's own handling, and every toplevel
// is a plain one.
#pragma once

#include <cstdint>

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"

namespace Nerith::fuzzing {

class FuzzCore : public AvmCore {
public:
    explicit FuzzCore(TXgc::GC* gc, int32_t apiVersion = 0) : AvmCore(gc, 0), m_apiVersion(apiVersion) {}
    Toplevel* createToplevel(PoolEnv*) override { return new (gc(), Toplevel::kAllocFlags) Toplevel(this); }
    int32_t defaultApiVersion() override { return m_apiVersion; }
    void interrupt(MethodEnv*, InterruptKind) override {}
    void stackOverflow(MethodEnv*) override {}

private:
    int32_t m_apiVersion;
};

}  // namespace Nerith::fuzzing
