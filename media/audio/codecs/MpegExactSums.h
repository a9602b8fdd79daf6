// Sums of products for the MPEG audio filters, two doubles at a time (SSE2
// on x86; scalar code where there are no such registers). The filters'
// operands are integers: signals rounded to 16 fraction bits (below 2^20)
// and coefficients below 2^17, so every product and every sum of up to a
// few dozen of them is an integer below 2^53, held exactly. The results are
// the bits of 64-bit integer arithmetic, in any order of summation.
#pragma once

#include <cstdint>

#include "media/audio/codecs/MpegFixedPoint.h"

namespace mpegsums {

using DoublePair = double __attribute__((vector_size(16)));

inline DoublePair loadPair(const double* p) {
    DoublePair pair;
    __builtin_memcpy(&pair, p, sizeof pair);
    return pair;
}

// sums[i] += x * row[2i, 2i + 1] for `Pairs` pairs of outputs; unrolled, so
// that the partial sums stay in registers.
template <int Pairs>
inline void accumulateScaled(DoublePair* sums, double x, const double* row) {
    const DoublePair factor = {x, x};
#pragma GCC unroll 16
    for (int i = 0; i < Pairs; ++i)
        sums[i] += factor * loadPair(row + 2 * i);
}

// sums[i] += values[2i, 2i + 1] * weights[2i, 2i + 1].
template <int Pairs>
inline void accumulateProducts(DoublePair* sums, const double* values, const double* weights) {
#pragma GCC unroll 16
    for (int i = 0; i < Pairs; ++i)
        sums[i] += loadPair(values + 2 * i) * loadPair(weights + 2 * i);
}

// Output i of the pairs (an exact integer) back to 32 bits, saturated.
inline int32_t saturatedOutput(const DoublePair* sums, int i) {
    return mpegfixed::saturate(static_cast<int64_t>(sums[i / 2][i % 2]));
}

}  // namespace mpegsums
