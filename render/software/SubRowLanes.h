// The greater and lesser of signed 32-bit lanes, which SSE2 has no
// instruction for: the sub-row walks (CellWalk.cpp, OneFillRows.cpp) keep
// four sub-rows' x in a register.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

inline __m128i greaterOf(__m128i a, __m128i b) {
    __m128i above = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(above, a), _mm_andnot_si128(above, b));
}

inline __m128i lesserOf(__m128i a, __m128i b) {
    __m128i above = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(above, b), _mm_andnot_si128(above, a));
}
#endif
