// One core over the core library's global environment, made when a fuzz
// target starts and kept for every input: making the environment per input
// would cost more than most inputs. The core is a root covering itself, so
// the toplevel it keeps stays alive between inputs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nerith {

class Toplevel;

namespace fuzzing {

// Sets the page heap up with the given limit, makes the environment and
// arranges for it to be torn down at exit (so the leak check sees it gone).
void initCoreLibraryEnvironment(uint32_t heapLimitPages);
// The environment's toplevel; valid only inside runInEnvironment.
Toplevel* environmentToplevel();
// Runs one input against the environment (fuzzheap::startInput, then
// fuzzheap::endInput). The environment cannot outlive an out-of-memory
// abort, so the process ends after one.
void runInEnvironment(void (*body)(const uint8_t* data, size_t size), const uint8_t* data, size_t size);

}  // namespace fuzzing
}  // namespace Nerith
