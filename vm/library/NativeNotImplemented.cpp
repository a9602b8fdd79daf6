#include "vm/library/NativeNotImplemented.h"

#include "vm/AvmCore.h"
#include "vm/ClassClosure.h"
#include "vm/ErrorIds.h"
#include "vm/Toplevel.h"
#include "vm/Traits.h"

namespace Nerith {

void nativeNotImplemented(Toplevel* toplevel, const char* qualifiedName) {
    toplevel->throwError(kErrorNotImplemented, toplevel->core()->newStringFromCString(qualifiedName));
}

ScriptInstance* constructNotImplemented(ClassClosure* cls) {
    // The constructor is the method named like its class.
    cls->toplevel()->throwError(kErrorNotImplemented, cls->instanceTraits()->formatName());
}

}  // namespace Nerith
