#include "vm/numbers/RandomGenerator.h"

#include <atomic>

#include "memory/VMPI.h"

namespace Nerith {

namespace {

constexpr uint32_t kXorMask = 0x48000000;
constexpr uint32_t kSequenceLength = 0x7FFFFFFF;

std::atomic<uint32_t> g_fixedSeed{0};

// The hash relies on wrapping 32-bit arithmetic and arithmetic right shifts.
uint32_t arithmeticShiftRight(uint32_t value, int bits) {
    return static_cast<uint32_t>(static_cast<int32_t>(value) >> bits);
}

uint32_t scramble(uint32_t value) {
    return ((value << 13) ^ value) - arithmeticShiftRight(value, 21);
}

}  // namespace

void seedRandom(TRandomFast& state, uint32_t seed) {
    state.value = seed;
    state.xorMask = kXorMask;
    state.sequenceLength = kSequenceLength;
}

// A tick count whose low 32 bits are 0 would leave the shift register at 0,
// where it stays: every draw would give the same value. Such a seed becomes
// the feedback mask instead.
void initRandom(TRandomFast& state) {
    const uint32_t fixed = g_fixedSeed.load(std::memory_order_relaxed);
    uint32_t seed = fixed != 0 ? fixed : static_cast<uint32_t>(vmpiTicks());
    seedRandom(state, seed != 0 ? seed : kXorMask);
}

void setFixedRandomSeed(uint32_t seed) {
    g_fixedSeed.store(seed, std::memory_order_relaxed);
}

uint32_t nextRandom(TRandomFast& state) {
    if (state.value == 0) {
        initRandom(state);
    }
    uint32_t step = state.value >> 1;
    if (state.value & 1) {
        step ^= state.xorMask;
    }
    state.value = step;

    uint32_t c = scramble(71 * step);
    uint32_t t = (c * (c * c * 15731 + 789221) + 1376312589) & 0x7FFFFFFF;
    return scramble(t + c) & 0x7FFFFFFF;
}

int32_t randomInt(int32_t n, TRandomFast& state) {
    if (n < 1) {
        return 0;
    }
    return static_cast<int32_t>(nextRandom(state) % static_cast<uint32_t>(n));
}

double randomDouble(TRandomFast& state) {
    return nextRandom(state) * (1.0 / 2147483648.0);
}

}  // namespace Nerith
