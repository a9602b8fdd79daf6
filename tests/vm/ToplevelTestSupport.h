// Scaffolding for tests that need a toplevel without builtin classes (its
// throwers raise the bare error id), and the id a body raised.
#pragma once

#include <cstdint>

#include "tests/vm/ObjectTestSupport.h"
#include "vm/Toplevel.h"

namespace Nerith::testing {

inline Toplevel* newToplevel(AvmCore& core) {
    return new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
}

// The error id `body` raised, or -1 when it returned normally.
template <class Body>
int32_t thrownId(AvmCore& core, Body&& body) {
    return raisedErrorId(core, body);
}

}  // namespace Nerith::testing
