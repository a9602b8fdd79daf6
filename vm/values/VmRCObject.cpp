#include "vm/values/VmRCObject.h"

namespace Nerith {

// Out of line so that the class's table of virtual operations has one home.
VmRCObject::~VmRCObject() = default;

}  // namespace Nerith
