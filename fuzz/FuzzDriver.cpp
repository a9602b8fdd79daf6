// The entry points libFuzzer calls, for every target at once: the program is
// started under a target's name (a link to it named like the target) and
// runs that target alone, so one instrumented link serves every target and
// libFuzzer's own processes (-fork, -merge) start the same target again.
// libFuzzer's custom mutator is one of them: a program that has one is
// mutated through it alone, so it runs the target's own mutator or
// libFuzzer's mutations.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTargets.h"

namespace {

const fuzzdriver::FuzzTarget* g_target = nullptr;
fuzzdriver::FuzzMutator g_mutator = nullptr;

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// libFuzzer turns its length control off by default in a program with a
// custom mutator: a target without one of its own gets it back (a value on
// the command line, read after this one, still holds).
void keepLengthControl(int* argc, char*** argv) {
    static char lengthControl[] = "-len_control=100";
    static char** arguments = nullptr;
    arguments = static_cast<char**>(std::calloc(size_t(*argc) + 2, sizeof(char*)));
    if (arguments == nullptr)
        return;
    arguments[0] = (*argv)[0];
    arguments[1] = lengthControl;
    for (int i = 1; i <= *argc; i++)
        arguments[i + 1] = (*argv)[i];
    *argv = arguments;
    *argc += 1;
}

}  // namespace

void fuzzdriver::setTargetMutator(FuzzMutator mutator) {
    g_mutator = mutator;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return g_mutator != nullptr ? g_mutator(data, size, maxSize, seed)
                                : LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* name = baseName((*argv)[0]);
    for (size_t i = 0; i < fuzzdriver::kFuzzTargetCount; i++) {
        if (std::strcmp(fuzzdriver::kFuzzTargets[i].name, name) == 0)
            g_target = &fuzzdriver::kFuzzTargets[i];
    }
    if (!g_target) {
        std::fprintf(stderr, "%s is no fuzz target's name; run this program through the link named like "
                     "its target, one of:\n", name);
        for (size_t i = 0; i < fuzzdriver::kFuzzTargetCount; i++)
            std::fprintf(stderr, "  %s\n", fuzzdriver::kFuzzTargets[i].name);
        std::exit(2);
    }
#ifdef FUZZ_REPLAY_ONLY
    std::fprintf(stderr, "%s: built to replay inputs only (FUZZ_REPLAY_ONLY), without the coverage that guides "
                 "fuzzing\n", name);
#endif
    const int status = g_target->initialize ? g_target->initialize(argc, argv) : 0;
    if (g_mutator == nullptr)
        keepLengthControl(argc, argv);
    return status;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return g_target->run(data, size);
}
