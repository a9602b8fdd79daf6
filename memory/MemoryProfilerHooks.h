// Memory profilers (the sampler, the memory telemetry) attach themselves to
// the calling thread's current collector; the allocators report to whatever
// profiler is attached there while the heap's profiling switch is on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TXgc {

class MemoryProfiler {
public:
    virtual ~MemoryProfiler() = default;
    virtual void recordAllocation(const void* address, size_t size) = 0;
    virtual void recordDeallocation(const void* address, size_t size) = 0;
    // What an object allocated just before turned out to be, in the
    // profiler's own terms (the VM's object kinds); ignored by default.
    virtual void recordObjectType(const void* /*address*/, uintptr_t /*type*/) {}
};

namespace MemoryProfilerHooks {

// The profiler attached to the current thread's collector, or null when there
// is no heap, no entry frame, no current collector or nothing attached.
MemoryProfiler* currentProfiler();
// Attaches a profiler when none is attached yet; null detaches.
void attachProfiler(MemoryProfiler* profiler);
void recordAllocation(const void* address, size_t size);
void recordDeallocation(const void* address, size_t size);
// Tells the attached profiler, when the heap's profiling is on.
void recordObjectType(const void* address, uintptr_t type);

}  // namespace MemoryProfilerHooks
}  // namespace TXgc
