// The MPEG audio decoder's number format: signed 32-bit values with 28
// fraction bits (1.0 is 0x10000000), and the rounded product that keeps a
// filter's products within 32 bits on the phone: the signal rounded to 16
// fraction bits times a coefficient of 12 fraction bits lands again in 28.
#pragma once

#include <cstdint>

namespace mpegfixed {

constexpr int32_t kOne = 0x10000000;

// A 64-bit intermediate brought back to 32 bits, saturated symmetrically so
// that every value can be negated.
inline int32_t saturate(int64_t value) {
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < -INT32_MAX)
        return -INT32_MAX;
    return static_cast<int32_t>(value);
}

// A signal value rounded to 16 fraction bits.
inline int32_t roundSignal(int32_t x) {
    return static_cast<int32_t>((static_cast<int64_t>(x) + 2048) >> 12);
}

// x (28 fraction bits) times c (28 fraction bits), in the rounded form.
inline int32_t mul(int32_t x, int32_t c) {
    const int64_t coefficient = (static_cast<int64_t>(c) + 0x8000) >> 16;
    return saturate(roundSignal(x) * coefficient);
}

// x (28 fraction bits) times a coefficient kept with 12 fraction bits.
inline int64_t mulShort(int32_t x, int32_t coefficient12) {
    return static_cast<int64_t>(roundSignal(x)) * coefficient12;
}

// x times a gain of 28 fraction bits, exactly (a 64-bit product, rounded):
// requantization gains reach far below the 12 fraction bits of the filter
// coefficients, where the rounded form would lose quiet signals.
inline int32_t scale(int32_t x, int32_t gain) {
    return saturate((static_cast<int64_t>(x) * gain + (int64_t{1} << 27)) >> 28);
}

}  // namespace mpegfixed
