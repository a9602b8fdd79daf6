// Settings a collector is created with. The player fills them from its own
// configuration; tests build them directly.
#pragma once

#include <cstdint>

namespace TXgc {

enum CollectorMode : uint32_t {
    collectorModeDisabled = 1,        // no collection work ever runs
    collectorModeGreedy = 2,          // every allocation runs a full collection
    collectorModeIncremental = 3,     // marking in time slices between mutator work
    collectorModeNonIncremental = 4,  // each cycle marks and sweeps in one go
};

struct CollectorSettings {
    // stress defaults from the environment (TXGC_STRESS=1), so a whole test
    // suite can be rerun with a full collection before every allocation.
    CollectorSettings();

    uint32_t initialThreshold = 256;  // pages the heap may grow to before a cycle must finish
    uint32_t reserved0 = 0;
    bool reserved1 = true;
    bool drcEnabled = true;  // deferred reference counting
    bool reserved2 = false;
    bool incrementalValidation = false;  // mark slices last exactly 1 ms
    uint32_t mode = collectorModeIncremental;
    bool stress = false;  // a full collection (scanning the stack) before every allocation
};

}  // namespace TXgc
