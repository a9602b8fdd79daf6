// Inline forms of floor and of rounding to the nearest integer (halves to
// even) for single floats, with the library's exact results, for the
// per-pixel and per-step loops: the build targets the base instruction set,
// where std::floor and std::rint are library calls.
#pragma once

#include <cmath>
#include <cstdint>

#include "display/geometry/FixedPoint.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// Floats of this magnitude and above are integers.
constexpr float kFloatIntegralBound = 8388608.0f;

inline float floorFloat(float v) {
    if (!(std::fabs(v) < kFloatIntegralBound)) {
        return v;  // integral, infinite or NaN
    }
    float truncated = float(int32_t(v));
    float floor = truncated > v ? truncated - 1.0f : truncated;
    return floor == 0.0f ? std::copysign(0.0f, v) : floor;
}

// Saturating, NaN gives 0, as roundToInt32.
inline int32_t roundFloatToInt32(float v) {
#if defined(__SSE2__)
    // The conversion rounds to nearest, halves to even; out of range and
    // NaN give INT32_MIN, which the library call then sorts out.
    int32_t rounded = _mm_cvtss_si32(_mm_set_ss(v));
    if (rounded == INT32_MIN) [[unlikely]] {
        return roundToInt32(v);
    }
    return rounded;
#else
    if (!(std::fabs(v) < kFloatIntegralBound)) {
        return roundToInt32(v);
    }
    // Adding 2^23 leaves no fraction bits: the addition rounds.
    float rounded = v >= 0.0f ? (v + kFloatIntegralBound) - kFloatIntegralBound
                              : (v - kFloatIntegralBound) + kFloatIntegralBound;
    return int32_t(rounded);
#endif
}
