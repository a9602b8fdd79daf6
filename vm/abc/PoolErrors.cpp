#include "vm/abc/PoolErrors.h"

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/core/ToplevelVerifyError.h"

namespace Nerith {

void raisePoolError(Toplevel* toplevel, PoolErrorClass errorClass, int32_t id,
                    std::initializer_list<PoolErrorArg> args) {
    AvmCore* core = toplevel->core();
    if (errorClass == PoolErrorClass::VerifyError)
        raiseBlockVerifyError(core, toplevel, id, args);
    String* texts[3] = {};
    size_t i = 0;
    for (const PoolErrorArg& arg : args) {
        if (i < 3)
            texts[i++] = poolErrorArgumentText(core, arg);
    }
    toplevel->throwErrorOfClass(kBuiltinClassReferenceError, id, texts[0], texts[1], texts[2]);
}

}  // namespace Nerith
