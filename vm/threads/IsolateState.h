// The states of a script isolate, in the order the core interns their names.
#pragma once

#include <cstdint>

namespace Nerith {

enum IsolateState : int32_t {
    kIsolateNew = 1,
    kIsolateCanStart = 2,
    kIsolateStarting = 3,
    kIsolateRunning = 4,
    kIsolateFinishing = 5,
    kIsolateTerminated = 6,
    kIsolateFailed = 7,
    kIsolateAborted = 8,
    kIsolateException = 9,
};

}  // namespace Nerith
