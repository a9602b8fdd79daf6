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
    // The stress fields default from the environment, so a whole test suite
    // can be rerun under stress: TXGC_STRESS=1 collects before every
    // allocation, TXGC_STRESS=N (N > 1) before one allocation in N on
    // average, at gaps drawn from TXGC_STRESS_SEED (from the clock when it is
    // unset; the seed is printed once per process so that a failure can be
    // repeated).
    CollectorSettings();

    uint32_t initialThreshold = 256;  // pages the heap may grow to before a cycle must finish
    uint32_t reserved0 = 0;
    bool reserved1 = true;
    bool drcEnabled = true;  // deferred reference counting
    bool reserved2 = false;
    bool incrementalValidation = false;  // mark slices last exactly 1 ms
    uint32_t mode = collectorModeIncremental;
    bool stress = false;          // full collections (scanning the stack) before allocations
    uint32_t stressInterval = 1;  // allocations per stress collection, on average (1: every one)
    uint64_t stressSeed = 0;      // draws the gaps between stress collections; each collector starts from it
};

}  // namespace TXgc
