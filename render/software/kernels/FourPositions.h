// Four 16.16 source positions of a span in one vector register, for the
// vector loops of the bitmap spans: made from a start and a step, advanced
// four steps at a time, and their whole parts read back as 16-bit values.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

// start, start + step, start + 2 step, start + 3 step, wrapping round as
// 32-bit values do.
inline __m128i fourPositions(uint32_t start, uint32_t step) {
    return _mm_set_epi32(int32_t(start + 3 * step), int32_t(start + 2 * step), int32_t(start + step),
                         int32_t(start));
}

// The whole parts (bits 16..31, read unsigned) of the four positions.
[[gnu::always_inline]] inline void wholeParts(__m128i positions, uint32_t whole[4]) {
    __m128i high = _mm_srli_epi32(positions, 16);
    whole[0] = uint32_t(_mm_cvtsi128_si32(high));
    whole[1] = uint32_t(_mm_extract_epi16(high, 2));
    whole[2] = uint32_t(_mm_extract_epi16(high, 4));
    whole[3] = uint32_t(_mm_extract_epi16(high, 6));
}
#endif
