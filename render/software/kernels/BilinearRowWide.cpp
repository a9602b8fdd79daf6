#include "render/software/kernels/BilinearRowWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include "render/software/kernels/WideLanes.h"

namespace {

using wide::horizontalWeights;
using wide::storeEight;

// (pixel · (256 − fx) + right · fx) >> 8 per channel, two channels a
// 16-bit lane: the sums stay below 65536.
template <bool kWide>
WIDE_TARGET int32_t alongWholeRow(const uint8_t* row, uint32_t x, uint32_t stepX, int32_t count,
                                  void* destination) {
    const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i step8 = _mm256_set1_epi32(int32_t(8 * stepX));
    __m256i positions = _mm256_add_epi32(_mm256_set1_epi32(int32_t(x)),
                                         _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(stepX)),
                                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    auto pair = [row](uint32_t position) WIDE_TARGET {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * size_t(position >> 16)));
    };
    int32_t i = 0;
    for (; i + 8 <= count; i += 8, x += 8 * stepX) {
        // Pixels 0, 1, 4, 5 and 2, 3, 6, 7 with their right neighbours,
        // then split into the pixels and the neighbours in order.
        __m256 ab = _mm256_castsi256_ps(_mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_unpacklo_epi64(pair(x), pair(x + stepX))),
            _mm_unpacklo_epi64(pair(x + 4 * stepX), pair(x + 5 * stepX)), 1));
        __m256 cd = _mm256_castsi256_ps(_mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_unpacklo_epi64(pair(x + 2 * stepX), pair(x + 3 * stepX))),
            _mm_unpacklo_epi64(pair(x + 6 * stepX), pair(x + 7 * stepX)), 1));
        __m256i left = _mm256_castps_si256(_mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)));
        __m256i right = _mm256_castps_si256(_mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)));
        __m256i fx = horizontalWeights(positions);
        __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(256), fx);
        __m256i ga = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(left, 8), rest),
                                      _mm256_mullo_epi16(_mm256_srli_epi16(right, 8), fx));
        __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(left, mask), rest),
                                      _mm256_mullo_epi16(_mm256_and_si256(right, mask), fx));
        __m256i pixels = _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(mask, ga));
        storeEight<kWide>(destination, i, pixels);
        positions = _mm256_add_epi32(positions, step8);
    }
    return i;
}

}  // namespace

int32_t wideBilinearAlongWholeRow(const uint8_t* row, uint32_t x, int32_t stepX, int32_t count, uint32_t* out) {
    return alongWholeRow<false>(row, x, uint32_t(stepX), count, out);
}

int32_t wideBilinearAlongWholeRow(const uint8_t* row, uint32_t x, int32_t stepX, int32_t count,
                                  SpanPixel* out) {
    return alongWholeRow<true>(row, x, uint32_t(stepX), count, out);
}

#else

int32_t wideBilinearAlongWholeRow(const uint8_t*, uint32_t, int32_t, int32_t, uint32_t*) {
    return 0;
}
int32_t wideBilinearAlongWholeRow(const uint8_t*, uint32_t, int32_t, int32_t, SpanPixel*) {
    return 0;
}

#endif
