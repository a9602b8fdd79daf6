// The calling thread's stack as the system reserved it: where script code
// may grow its stack to, and how far the engine's checks must stay from
// the end.
#pragma once

#include <cstddef>
#include <cstdint>

struct ThreadStackBounds {
    // The lowest address of the stack (it grows downwards towards it) and
    // its size in bytes; both 0 when the system does not say.
    uintptr_t lowest = 0;
    size_t size = 0;
};

ThreadStackBounds currentThreadStack();
