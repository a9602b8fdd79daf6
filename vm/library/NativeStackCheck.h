// The stack check of natives that recurse over script data (JSON's reader
// and writer, the type describer's callers): the same limit compiled code
// checks, and the same error when it is passed, so that deep data ends in a
// catchable stack-overflow error instead of a crash.
#pragma once

#include <cstdint>

#include "vm/core/AvmCore.h"

namespace Nerith {

class Toplevel;

// Tells the embedder, then raises the VM's stack-overflow error with room
// below the limit to build it.
[[noreturn]] void nativeStackExhausted(Toplevel* toplevel);

// Inline so that the check reads the caller's own frame.
inline void checkNativeStack(AvmCore* core, Toplevel* toplevel) {
    const uintptr_t position = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (position < core->effectiveStackLimit()) [[unlikely]]
        nativeStackExhausted(toplevel);
}

}  // namespace Nerith
