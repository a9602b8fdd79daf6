#include "render/software/kernels/NearestRowWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <cstring>

#include "render/software/kernels/WideLanes.h"

namespace {

using wide::loadWide;
using wide::storeWide;

// Four pixels' bytes widened to their lanes.
WIDE_TARGET inline __m256i widenFour(__m128i pixels) {
    return _mm256_cvtepu8_epi16(pixels);
}

// Four pixels loaded one by one into a register: the processor's own
// gathering instruction is slower.
WIDE_TARGET inline __m128i gatherFour(const uint8_t* row, uint32_t x, uint32_t du) {
    auto load = [row](uint32_t position) WIDE_TARGET {
        int32_t pixel;
        std::memcpy(&pixel, row + 4 * size_t(position >> 16), sizeof(pixel));
        return _mm_cvtsi32_si128(pixel);
    };
    __m128i first = _mm_unpacklo_epi32(load(x), load(x + du));
    __m128i second = _mm_unpacklo_epi32(load(x + 2 * du), load(x + 3 * du));
    return _mm_unpacklo_epi64(first, second);
}

}  // namespace

// One prefetch a cache line of the row below: rows are drawn top down, and
// each bitmap row starts pages of its own, where the hardware's prefetch
// starts over.
WIDE_TARGET int32_t wideNearestRowPacked(const uint8_t* pixels, const uint8_t* below, int32_t count,
                                         uint32_t orMask, uint32_t* out) {
    const __m256i mask = _mm256_set1_epi32(int32_t(orMask));
    auto masked = [pixels, mask](int32_t i)
                      WIDE_TARGET { return _mm256_or_si256(loadWide(pixels + 4 * i), mask); };
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        _mm_prefetch(reinterpret_cast<const char*>(below + 4 * i), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(below + 4 * i + 64), _MM_HINT_T0);
        __m256i p0 = masked(i), p1 = masked(i + 8), p2 = masked(i + 16), p3 = masked(i + 24);
        storeWide(out + i, p0);
        storeWide(out + i + 8, p1);
        storeWide(out + i + 16, p2);
        storeWide(out + i + 24, p3);
    }
    for (; i + 8 <= count; i += 8) {
        storeWide(out + i, masked(i));
    }
    return i;
}

// Four pixels widen into one 256-bit store where the 128-bit loops need
// two: the copy is bound by its stores.
WIDE_TARGET int32_t wideNearestRowSpan(const uint8_t* pixels, const uint8_t* below, int32_t count,
                                       SpanPixel* out) {
    auto widen = [pixels](int32_t i) WIDE_TARGET {
        return widenFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * i)));
    };
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(below + 4 * i), _MM_HINT_T0);
        __m256i p0 = widen(i), p1 = widen(i + 4), p2 = widen(i + 8), p3 = widen(i + 12);
        storeWide(out + i, p0);
        storeWide(out + i + 4, p1);
        storeWide(out + i + 8, p2);
        storeWide(out + i + 12, p3);
    }
    for (; i + 4 <= count; i += 4) {
        storeWide(out + i, widen(i));
    }
    return i;
}

WIDE_TARGET int32_t wideNearestAlongRow(const uint8_t* row, uint32_t u, uint32_t du, int32_t count,
                                        SpanPixel* out) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8, u += 8 * du) {
        __m128i first = gatherFour(row, u, du), second = gatherFour(row, u + 4 * du, du);
        storeWide(out + i, widenFour(first));
        storeWide(out + i + 4, widenFour(second));
    }
    return i;
}

#else

int32_t wideNearestRowPacked(const uint8_t*, const uint8_t*, int32_t, uint32_t, uint32_t*) {
    return 0;
}
int32_t wideNearestRowSpan(const uint8_t*, const uint8_t*, int32_t, SpanPixel*) {
    return 0;
}
int32_t wideNearestAlongRow(const uint8_t*, uint32_t, uint32_t, int32_t, SpanPixel*) {
    return 0;
}

#endif
