#include "vm/types/TraitsVerifyError.h"

#include "vm/core/Toplevel.h"
#include "vm/core/ToplevelVerifyError.h"

namespace Nerith {

[[noreturn]] void raiseTraitsVerifyError(Toplevel* toplevel, int32_t id, const Multiname* name,
                                         const Traits* type) {
    raiseBlockVerifyError(toplevel->core(), toplevel, id, {name, const_cast<Traits*>(type)});
}

}  // namespace Nerith
