// 2.30 and 64-bit arithmetic.
#include "text/engine/cff/Fixed30.h"

#include <limits>

namespace {

int32_t saturate(__int128 v) {
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Rounded to nearest, halves away from zero.
__int128 roundedDivide(__int128 a, __int128 b) {
    bool negative = (a < 0) != (b < 0);
    __int128 ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
    __int128 q = (ua + ub / 2) / ub;
    return negative ? -q : q;
}

}  // namespace

int32_t fixMul30(int32_t a, int32_t b) { return saturate((__int128(a) * b + (__int128(1) << 29)) >> 30); }

int32_t fixDiv30(int32_t a, int32_t b) {
    if (b == 0)
        return a < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return saturate(roundedDivide(__int128(a) << 30, b));
}

int32_t fixSqrt30(int32_t a) {
    if (a < 0)
        return std::numeric_limits<int32_t>::min();
    return sqrt64(int64_t(a) << 30);
}

int32_t mulDiv64(int64_t dividend, int32_t divisor) {
    if (divisor == 0)
        return dividend < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return saturate(roundedDivide(dividend, divisor));
}

int32_t sqrt64(int64_t v) {
    if (v < 0)
        return std::numeric_limits<int32_t>::min();
    uint64_t x = uint64_t(v), root = 0, bit = uint64_t(1) << 62;
    while (bit > x)
        bit >>= 2;
    while (bit) {
        if (x >= root + bit) {
            x -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(root);
}

int32_t floorTo3(int32_t v) {
    int32_t r = v % 3;
    return v - (r < 0 ? r + 3 : r);
}

int32_t ceilTo3(int32_t v) {
    int32_t f = floorTo3(v);
    return f == v ? v : saturate(__int128(f) + 3);
}

void combineMatrices(const int32_t m[4], const int32_t t[4], int32_t out[4]) {
    // Row vectors: (x y) x M x T.
    out[0] = saturate((__int128(m[0]) * t[0] + __int128(m[1]) * t[2] + (__int128(1) << 29)) >> 30);
    out[1] = saturate((__int128(m[0]) * t[1] + __int128(m[1]) * t[3] + (__int128(1) << 29)) >> 30);
    out[2] = saturate((__int128(m[2]) * t[0] + __int128(m[3]) * t[2] + (__int128(1) << 29)) >> 30);
    out[3] = saturate((__int128(m[2]) * t[1] + __int128(m[3]) * t[3] + (__int128(1) << 29)) >> 30);
}
