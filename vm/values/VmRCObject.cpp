#include "vm/values/VmRCObject.h"

#include "memory/GC.h"

namespace Nerith {

// Every script object passes here: the collector is found from the
// object's own page (a counted object always lives in one).
VmRCObject::VmRCObject(uintptr_t sampledType) : VmRCObject(sampledType, TXgc::pageHeaderOf(this)->gc) {}

// Out of line so that the class's table of virtual operations has one home.
VmRCObject::~VmRCObject() = default;

}  // namespace Nerith
