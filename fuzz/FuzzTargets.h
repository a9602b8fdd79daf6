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

// A target's own mutation of its inputs, as libFuzzer's
// LLVMFuzzerCustomMutator: it may change data[0, size) in place up to
// maxSize bytes and answers the new size.
using FuzzMutator = size_t (*)(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
// Set from the target's initializer. The program defines libFuzzer's
// custom mutator for every target, so a target without one of its own is
// mutated by libFuzzer's mutations alone, with libFuzzer's length control.
void setTargetMutator(FuzzMutator mutator);

}  // namespace fuzzdriver
