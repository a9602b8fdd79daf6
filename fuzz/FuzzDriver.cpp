// The entry points libFuzzer calls, for every target at once: the program is
// started under a target's name (a link to it named like the target) and
// runs that target alone, so one instrumented link serves every target and
// libFuzzer's own processes (-fork, -merge) start the same target again.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTargets.h"

namespace {

const fuzzdriver::FuzzTarget* g_target = nullptr;

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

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
    return g_target->initialize ? g_target->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return g_target->run(data, size);
}
