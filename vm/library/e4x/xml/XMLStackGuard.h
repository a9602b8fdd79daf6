// The stack check of the recursive E4X walks (copy, equality, printing):
// deep trees end in the catchable Error 1023 instead of a crash.
#pragma once

#include <cstdint>

namespace Nerith {

class Toplevel;

// Where a walk must stop: the core's stack limit when the embedder set one,
// else the end of the thread's stack; with a reserve above it for the
// error's own construction.
uintptr_t xmlStackFloor(Toplevel* toplevel);

// Raises Error 1023 when the caller's frame lies below the floor.
void checkXmlStack(Toplevel* toplevel);

}  // namespace Nerith
