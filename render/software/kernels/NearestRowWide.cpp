#include "render/software/kernels/NearestRowWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

// Four pixels widen into one 256-bit store where the 128-bit loops need
// two: the copy is bound by its stores.
__attribute__((target("avx2"))) int32_t wideNearestRowSpan(const uint8_t* pixels, const uint8_t* below,
                                                          int32_t count, SpanPixel* out) {
    auto widen = [pixels](int32_t i) __attribute__((target("avx2"))) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * i)));
    };
    auto store = [out](int32_t i, __m256i lanes) __attribute__((target("avx2"))) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), lanes);
    };
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(below + 4 * i), _MM_HINT_T0);
        __m256i p0 = widen(i), p1 = widen(i + 4), p2 = widen(i + 8), p3 = widen(i + 12);
        store(i, p0);
        store(i + 4, p1);
        store(i + 8, p2);
        store(i + 12, p3);
    }
    return i;
}

#else

int32_t wideNearestRowSpan(const uint8_t*, const uint8_t*, int32_t, SpanPixel*) {
    return 0;
}

#endif
