// The loud end of a path whose machinery does not exist yet (a type the VM
// has not grown, such as script objects or namespaces). Such a path must
// never make up a value: it names what is missing and stops the process, so
// the gap shows up at once in tests and is replaced when the type arrives.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace Nerith {

[[noreturn]] inline void notBuiltYet(const char* what) {
    std::fprintf(stderr, "not built yet: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Nerith
