// Sums of products for the portable MPEG audio filters, four doubles at a
// time: on x86-64 each group of four is two SSE2 pairs of the baseline;
// scalar code where there are no such registers (the wide filters are
// chosen at run time where the processor has AVX2, see MpegFilterPath.h).
// The filters' operands are integers: signals rounded to 16 fraction bits
// (below 2^20) and coefficients below 2^17, so every product and every sum
// of up to a few dozen of them is an integer below 2^53, held exactly. The
// results are the bits of 64-bit integer arithmetic, in any order of
// summation.
#pragma once

#include <cstdint>

#include "media/audio/codecs/MpegFixedPoint.h"

namespace mpegsums {

constexpr int kLanes = 4;
using DoubleGroup = double __attribute__((vector_size(kLanes * sizeof(double))));

// Loads through memcpy (unaligned); no function passes or returns a group
// by value, which would tie the baseline code to a wider calling convention.
inline void loadGroup(DoubleGroup& group, const double* p) {
    __builtin_memcpy(&group, p, sizeof group);
}

// sums[i] += x * row[4i .. 4i + 3] for `Groups` groups of outputs;
// unrolled, so that the partial sums stay in registers.
template <int Groups>
inline void accumulateScaled(DoubleGroup* sums, double x, const double* row) {
    const DoubleGroup factor = {x, x, x, x};
#pragma GCC unroll 16
    for (int i = 0; i < Groups; ++i) {
        DoubleGroup coefficients;
        loadGroup(coefficients, row + kLanes * i);
        sums[i] += factor * coefficients;
    }
}

// sums[i] += values[4i .. 4i + 3] * weights[4i .. 4i + 3], both 32-bit
// integers converted to doubles (exactly) as they are read.
template <int Groups>
inline void accumulateProducts(DoubleGroup* sums, const int32_t* values, const int32_t* weights) {
    using IntegerGroup = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));
#pragma GCC unroll 16
    for (int i = 0; i < Groups; ++i) {
        IntegerGroup value, weight;
        __builtin_memcpy(&value, values + kLanes * i, sizeof value);
        __builtin_memcpy(&weight, weights + kLanes * i, sizeof weight);
        sums[i] += __builtin_convertvector(value, DoubleGroup) * __builtin_convertvector(weight, DoubleGroup);
    }
}

// Output i of the groups (an exact integer) back to 32 bits, saturated.
inline int32_t saturatedOutput(const DoubleGroup* sums, int i) {
    return mpegfixed::saturate(static_cast<int64_t>(sums[i / kLanes][i % kLanes]));
}

}  // namespace mpegsums
