#include "vm/library/ErrorObject.h"

#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

String* ErrorObject::getStackTrace() {
    nativeNotImplemented(toplevel(), "Error/getStackTrace");
}

}  // namespace Nerith
