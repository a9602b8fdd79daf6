// The platform globals' fast random generator and the integer noise hash it
// draws its values through.
#pragma once

#include <cstdint>

// A 32-bit hash with good bit mixing (wrapping arithmetic, arithmetic
// shifts).
int32_t integerNoise(int32_t x);

// A shift register seeded from the player's millisecond clock on first use
// (and again whenever its seed is 0), whose states are hashed into values.
struct TRandomFast {
    uint32_t seed = 0;
    uint32_t mask = 0;
    int32_t range = 0;

    // A value in 0 .. 2^31 - 1.
    int32_t next();
};
