// MinStdRandom: the minimal-standard generator (Lehmer's multiplier 16807
// modulo 2^31 − 1, stepped by Schrage's method) behind noise and
// perlinNoise. The same seed gives the same sequence on every build.
#pragma once

#include <cstdint>

class MinStdRandom {
public:
    static constexpr int32_t kModulus = 2147483647;

    // Seeds at or below 0 are folded into the positive range (0 and 1 both
    // start at 1); the modulus itself, which the step would keep at 0,
    // becomes 2^31 − 2.
    explicit MinStdRandom(int32_t seed);

    // Steps once and answers the new state, 1 .. 2^31 − 2.
    int32_t next();
    int32_t state() const { return m_state; }

private:
    int32_t m_state;
};
