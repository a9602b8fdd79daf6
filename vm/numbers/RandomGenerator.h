// The pseudo-random generator behind Math.random: a 32-bit Galois shift
// register whose states are scrambled by an integer hash.
#pragma once

#include <cstdint>

namespace Nerith {

struct TRandomFast {
    uint32_t value;           // shift-register state; 0 means not seeded yet
    uint32_t xorMask;         // feedback taps
    uint32_t sequenceLength;  // kept for the record layout; not read
};

// Seeds from the low 32 bits of the high-resolution clock, never with 0;
// from the process's fixed seed when one is set.
void initRandom(TRandomFast& state);
// Every generator seeded from then on (new Math classes included) starts
// from `seed` instead of the clock: repeatable runs of a whole program. 0
// goes back to the clock.
void setFixedRandomSeed(uint32_t seed);
// Seeds with a chosen value, for repeatable sequences (tests, replays). A seed
// of 0 leaves the state unseeded, so the next draw seeds from the clock.
void seedRandom(TRandomFast& state, uint32_t seed);

// The next value in [0, 2^31).
uint32_t nextRandom(TRandomFast& state);
// A value in [0, n), or 0 when n < 1.
int32_t randomInt(int32_t n, TRandomFast& state);
// A value in [0, 1), in steps of 2^-31.
double randomDouble(TRandomFast& state);

}  // namespace Nerith
