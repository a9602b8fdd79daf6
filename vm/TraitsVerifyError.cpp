#include "vm/TraitsVerifyError.h"

#include <cstdio>
#include <cstdlib>

namespace Nerith {

[[noreturn]] void raiseTraitsVerifyError(Toplevel*, int32_t id, const Multiname*, const Traits*) {
    std::fprintf(stderr, "not built yet: raising VerifyError #%d (the toplevel's error classes)\n", int(id));
    std::fflush(stderr);
    std::abort();
}

}  // namespace Nerith
