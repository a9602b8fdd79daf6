#include "player/util/IntegerClamps.h"

#include <bit>

uint32_t nextPowerOfTwo(uint32_t n) {
    if (n <= 2)
        return 2;
    if (n > 0x80000000u)
        return 0;
    return std::bit_ceil(n);
}

int clampToInt32(int64_t value, int32_t* out) {
    if (value < 0) {
        *out = 0;
        return 1;
    }
    if (value > INT32_MAX) {
        *out = INT32_MAX;
        return 1;
    }
    *out = int32_t(value);
    return 0;
}

int clampToUint32(int64_t value, uint32_t* out) {
    if (value < 0) {
        *out = 0;
        return 1;
    }
    if (value > int64_t(UINT32_MAX)) {
        *out = UINT32_MAX;
        return 1;
    }
    *out = uint32_t(value);
    return 0;
}
