#include "vm/PoolErrors.h"

#include <cstdio>

#include "vm/NotBuiltYet.h"

namespace Nerith {

void raisePoolError(Toplevel* toplevel, PoolErrorClass errorClass, int32_t id,
                    std::initializer_list<PoolErrorArg> args) {
    (void)toplevel;
    (void)args;
    // Error objects are made by the toplevel's error classes, which do not
    // exist yet: name the error that would have been thrown.
    char what[96];
    std::snprintf(what, sizeof what, "%s %d (thrown through the toplevel's error classes)",
                  errorClass == PoolErrorClass::VerifyError ? "VerifyError" : "ReferenceError", int(id));
    notBuiltYet(what);
}

}  // namespace Nerith
