#include "vm/TraitsVerifyError.h"

#include "vm/Toplevel.h"
#include "vm/ToplevelVerifyError.h"

namespace Nerith {

[[noreturn]] void raiseTraitsVerifyError(Toplevel* toplevel, int32_t id, const Multiname* name,
                                         const Traits* type) {
    raiseBlockVerifyError(toplevel->core(), toplevel, id, {name, const_cast<Traits*>(type)});
}

}  // namespace Nerith
