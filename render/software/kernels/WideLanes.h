// What the 256-bit kernels share: the target attribute that compiles a
// function for processors with AVX2 (callers choose at run time through
// wideKernelsAvailable()), unaligned loads and stores, and the tail of a
// bilinear step — the weights from eight 16.16 positions and the store of
// eight results as 32-bit pixels or widened into SpanPixels.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstdint>

#include "render/software/SpanPixel.h"

#define WIDE_TARGET __attribute__((target("avx2")))

namespace wide {

WIDE_TARGET inline __m256i loadWide(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

WIDE_TARGET inline void storeWide(void* p, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

// The horizontal weight of eight positions (bits 8..15 of each), in both
// 16-bit lanes of its pixel.
WIDE_TARGET inline __m256i horizontalWeights(__m256i positions) {
    __m256i f = _mm256_and_si256(_mm256_srli_epi32(positions, 8), _mm256_set1_epi32(255));
    return _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
}

// Eight results at `destination` + i: 32-bit pixels, or SpanPixels when
// kWide.
template <bool kWide>
WIDE_TARGET inline void storeEight(void* destination, int32_t i, __m256i pixels) {
    if constexpr (kWide) {
        SpanPixel* out = static_cast<SpanPixel*>(destination) + i;
        storeWide(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(pixels)));
        storeWide(out + 4, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(pixels, 1)));
    } else {
        storeWide(static_cast<uint32_t*>(destination) + i, pixels);
    }
}

// Lanes [0, n) of eight set, for the pixels before the first aligned store
// and after the last.
WIDE_TARGET inline __m256i firstLanes(int32_t n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

}  // namespace wide

#endif
