#include "memory/CollectorSettings.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "memory/VMPI.h"

namespace TXgc {

namespace {

struct StressFromEnvironment {
    uint32_t interval = 0;  // 0: stress off
    uint64_t seed = 0;
};

uint64_t parseUnsigned(const char* text, bool& valid) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    valid = end != text && *end == '\0';
    return value;
}

// Read once per process: every collector of a test binary follows the same
// schedule, and the seed printed is the one every collector used.
StressFromEnvironment readStressFromEnvironment() {
    StressFromEnvironment stress;
    const char* intervalText = vmpiGetEnv("TXGC_STRESS");
    if (intervalText == nullptr)
        return stress;
    bool valid = false;
    const uint64_t interval = parseUnsigned(intervalText, valid);
    if (!valid || interval == 0 || interval > UINT32_MAX)
        return stress;
    stress.interval = uint32_t(interval);
    if (interval == 1)
        return stress;
    const char* seedText = vmpiGetEnv("TXGC_STRESS_SEED");
    bool seedValid = false;
    if (seedText != nullptr)
        stress.seed = parseUnsigned(seedText, seedValid);
    if (!seedValid)
        stress.seed = vmpiTicks() % 1000000007u;
    std::fprintf(stderr,
                 "collector stress: a full collection every %" PRIu32
                 " allocations on average; TXGC_STRESS=%" PRIu32 " TXGC_STRESS_SEED=%" PRIu64
                 " repeats this run\n",
                 stress.interval, stress.interval, stress.seed);
    return stress;
}

}  // namespace

CollectorSettings::CollectorSettings() {
    static const StressFromEnvironment fromEnvironment = readStressFromEnvironment();
    stress = fromEnvironment.interval != 0;
    if (stress) {
        stressInterval = fromEnvironment.interval;
        stressSeed = fromEnvironment.seed;
    }
}

}  // namespace TXgc
