#include "vm/values/VmRCObject.h"

#include "memory/GC.h"
#include "memory/MemoryProfilerHooks.h"

namespace Nerith {

// Every script object passes here: the profiling switch is read from the
// object's own page (a counted object always lives in one), the hook called
// only while a profiler may be listening.
VmRCObject::VmRCObject(uintptr_t sampledType) {
    if (TXgc::pageHeaderOf(this)->gc->heap()->profilingEnabled()) [[unlikely]]
        TXgc::MemoryProfilerHooks::recordObjectType(this, sampledType);
}

// Out of line so that the class's table of virtual operations has one home.
VmRCObject::~VmRCObject() = default;

}  // namespace Nerith
