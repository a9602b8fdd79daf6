#include <stdio.h>
#include <stdlib.h>

#include "memory/VMPI.h"

namespace {
std::atomic<VmpiLogHook> g_logHook{nullptr};
}

const char* vmpiGetEnv(const char* name) {
    return getenv(name);
}

void vmpiSetLogHook(VmpiLogHook hook) {
    g_logHook.store(hook);
}

VmpiLogHook vmpiGetLogHook() {
    return g_logHook.load();
}

void vmpiLog(const char* text) {
    if (VmpiLogHook hook = vmpiGetLogHook()) {
        hook(text);
    } else {
        printf("%s", text);
    }
}

// Keeps the spill frame alive until fn returns, so the registers saved by
// __builtin_unwind_init stay on the stack the scan covers.
__attribute__((noinline)) void vmpiCallWithRegistersSpilled(VmpiRegisterSpilledFn fn, void* arg) {
    __builtin_unwind_init();
    volatile char marker = 0;
    const uintptr_t sp = uintptr_t(&marker) & ~uintptr_t(7);
    fn(reinterpret_cast<void*>(sp), arg);
    asm volatile("" ::: "memory");
}
