// Sums of products for the MPEG audio filters, four doubles at a time: the
// filters are compiled twice on x86-64 (MPEG_FILTER_CLONES), once for AVX2,
// chosen at run time, and once for the baseline, where each group of four is
// two SSE2 pairs; scalar code where there are no such registers. The filters'
// operands are integers: signals rounded to 16 fraction bits (below 2^20)
// and coefficients below 2^17, so every product and every sum of up to a
// few dozen of them is an integer below 2^53, held exactly. The results are
// the bits of 64-bit integer arithmetic, in any order of summation.
#pragma once

#include <cstdint>

#include "media/audio/codecs/MpegFixedPoint.h"

namespace mpegsums {

// Not under ThreadSanitizer: a clone's resolver runs while the program is
// relocated, before the sanitizer's run time has started, and its
// instrumented entry crashes there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define MPEG_FILTER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MPEG_FILTER_CLONES
#endif

using DoubleQuad = double __attribute__((vector_size(32)));

// Loads through memcpy (unaligned); no function passes or returns a group
// by value, which would tie the baseline code to the AVX calling convention.
inline void loadQuad(DoubleQuad& quad, const double* p) {
    __builtin_memcpy(&quad, p, sizeof quad);
}

// sums[i] += x * row[4i .. 4i + 3] for `Quads` groups of outputs; unrolled,
// so that the partial sums stay in registers.
template <int Quads>
inline void accumulateScaled(DoubleQuad* sums, double x, const double* row) {
    const DoubleQuad factor = {x, x, x, x};
#pragma GCC unroll 16
    for (int i = 0; i < Quads; ++i) {
        DoubleQuad coefficients;
        loadQuad(coefficients, row + 4 * i);
        sums[i] += factor * coefficients;
    }
}

// sums[i] += values[4i .. 4i + 3] * weights[4i .. 4i + 3].
template <int Quads>
inline void accumulateProducts(DoubleQuad* sums, const double* values, const double* weights) {
#pragma GCC unroll 16
    for (int i = 0; i < Quads; ++i) {
        DoubleQuad value, weight;
        loadQuad(value, values + 4 * i);
        loadQuad(weight, weights + 4 * i);
        sums[i] += value * weight;
    }
}

// Output i of the groups (an exact integer) back to 32 bits, saturated.
inline int32_t saturatedOutput(const DoubleQuad* sums, int i) {
    return mpegfixed::saturate(static_cast<int64_t>(sums[i / 4][i % 4]));
}

}  // namespace mpegsums
