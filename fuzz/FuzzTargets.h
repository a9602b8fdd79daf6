// The table of every fuzz target linked into the one fuzz program. Each
// target's source defines its entry points under names of its own (the build
// renames libFuzzer's two), and the build writes this table from the targets
// it adds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzdriver {

struct FuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
    // Null for a target that needs nothing set up before its first input.
    int (*initialize)(int* argc, char*** argv);
};

extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;

}  // namespace fuzzdriver
