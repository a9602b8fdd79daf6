// Lane helpers of the wide MPEG audio filters (AVX2 with fused
// multiply-add): the fixed-point steps on vectors of 32-bit values and of
// doubles holding exact integers. Include only where MPEG_WIDE_FILTERS is 1.
#pragma once

#include <immintrin.h>

#include <climits>

#include "media/audio/codecs/MpegFilterPath.h"

namespace mpegwide {

MPEG_WIDE_TARGET inline __m256i reversed(__m256i v) {
    return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// (x + 2048) >> 12 of every lane (mpegfixed::roundSignal), without the
// overflow of the addition.
MPEG_WIDE_TARGET inline __m256i roundSignals(__m256i x) {
    const __m256i half = _mm256_and_si256(_mm256_srli_epi32(x, 11), _mm256_set1_epi32(1));
    return _mm256_add_epi32(_mm256_srai_epi32(x, 12), half);
}

// Saturated to 32 bits as mpegfixed::saturate does: +-INT32_MAX.
MPEG_WIDE_TARGET inline __m256d clamped(__m256d x) {
    const __m256d limit = _mm256_set1_pd(INT32_MAX);
    return _mm256_min_pd(_mm256_max_pd(x, -limit), limit);
}

MPEG_WIDE_TARGET inline __m256i joined(__m128i low, __m128i high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Eight 32-bit values as two vectors of doubles, and back.
MPEG_WIDE_TARGET inline void asDoubles(__m256i x, __m256d* out) {
    out[0] = _mm256_cvtepi32_pd(_mm256_castsi256_si128(x));
    out[1] = _mm256_cvtepi32_pd(_mm256_extracti128_si256(x, 1));
}

MPEG_WIDE_TARGET inline __m256i asIntegers(const __m256d* x) {
    return joined(_mm256_cvttpd_epi32(x[0]), _mm256_cvttpd_epi32(x[1]));
}

}  // namespace mpegwide
