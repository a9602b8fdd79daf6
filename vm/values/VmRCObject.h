// VmRCObject: the common base of the VM's reference-counted objects (strings,
// namespaces and script objects). Everything about counting, the zero-count
// table and finalization comes from TXgc::RCObject; this class exists so that
// the VM's own object kinds share one root that the VM can extend.
//
// Each new object tells the profiler attached to the collector (the
// sampler) what it is: kind 1 for strings, 2 for namespaces, the dispatch
// table for script objects.
#pragma once

#include <cstdint>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/MemoryProfilerHooks.h"
#include "memory/RCObject.h"

namespace Nerith {

class VmRCObject : public TXgc::RCObject {
public:
    // The base destructor leaves the zero-count table and zeroes the count
    // word, so counting operations on a dead object change nothing.
    ~VmRCObject() override;

    // The object's own tagged value: its address with its kind's tag.
    virtual uintptr_t toValue() const = 0;

    // The kinds a new string and a new namespace report.
    static constexpr uintptr_t kSampledString = 1;
    static constexpr uintptr_t kSampledNamespace = 2;

protected:
    explicit VmRCObject(uintptr_t sampledType);
    // The same for a constructor that has the object's collector at hand
    // (an object literal's): the profiling switch is read from it, not
    // found from the page. Inline, so that such a constructor is one body.
    VmRCObject(uintptr_t sampledType, TXgc::GC* gc) {
        if (gc->heap()->profilingEnabled()) [[unlikely]]
            TXgc::MemoryProfilerHooks::recordObjectType(this, sampledType);
    }
};

}  // namespace Nerith
