// Scaffolding for tests that need a toplevel without builtin classes (its
// throwers raise the bare error id; raisedErrorId reads it).
#pragma once

#include <cstdint>

#include "tests/vm/support/ObjectTestSupport.h"
#include "vm/core/Toplevel.h"

namespace Nerith::testing {

inline Toplevel* newToplevel(AvmCore& core) {
    return new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
}

}  // namespace Nerith::testing
