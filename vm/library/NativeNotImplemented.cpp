#include "vm/library/NativeNotImplemented.h"

#include "vm/core/AvmCore.h"
#include "vm/objects/ClassClosure.h"
#include "vm/errors/ErrorIds.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

void nativeNotImplemented(Toplevel* toplevel, const char* qualifiedName) {
    toplevel->throwError(kErrorNotImplemented, toplevel->core()->newStringFromCString(qualifiedName));
}

ScriptInstance* constructNotImplemented(ClassClosure* cls) {
    // The constructor is the method named like its class.
    cls->toplevel()->throwError(kErrorNotImplemented, cls->instanceTraits()->formatName());
}

}  // namespace Nerith
