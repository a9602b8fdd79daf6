// Small helpers the GL context code shares.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

// The smallest power of two at or above `value` (1 for anything below 2).
inline int32_t nextPowerOfTwo(int32_t value) {
    int32_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// Drops the errors GL has recorded, so that the next glGetError answers for
// what follows.
inline void clearGLErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}
