#include "vm/values/VmRCObject.h"

#include "memory/MemoryProfilerHooks.h"

namespace Nerith {

VmRCObject::VmRCObject(uintptr_t sampledType) {
    TXgc::MemoryProfilerHooks::recordObjectType(this, sampledType);
}

// Out of line so that the class's table of virtual operations has one home.
VmRCObject::~VmRCObject() = default;

}  // namespace Nerith
