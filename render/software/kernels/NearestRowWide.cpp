#include "render/software/kernels/NearestRowWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <algorithm>
#include <cstring>

#include "render/software/kernels/BitmapSource.h"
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
// starts over. A row of eight pixels or more ends with a step that overlaps
// the one before rather than with single pixels.
WIDE_TARGET void wideNearestRowPacked(const uint8_t* pixels, const uint8_t* below, int32_t count, uint32_t orMask,
                                      uint32_t* out) {
    const __m256i mask = _mm256_set1_epi32(int32_t(orMask));
    auto masked = [pixels, mask](int32_t i)
                      WIDE_TARGET { return _mm256_or_si256(loadWide(pixels + 4 * i), mask); };
    if (count < 8) {
        for (int32_t i = 0; i < count; i++) {
            out[i] = loadPixel32(pixels + 4 * i) | orMask;
        }
        return;
    }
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
    if (i < count) {
        storeWide(out + count - 8, masked(count - 8));
    }
}

// Four pixels widen into one 256-bit store where 128-bit loops need two:
// the copy is bound by its stores.
WIDE_TARGET void wideNearestRowSpan(const uint8_t* pixels, const uint8_t* below, int32_t count, SpanPixel* out) {
    auto widen = [pixels](int32_t i) WIDE_TARGET {
        return widenFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * i)));
    };
    if (count < 4) {
        for (int32_t i = 0; i < count; i++) {
            out[i] = SpanPixel::fromArgb(loadPixel32(pixels + 4 * i));
        }
        return;
    }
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
    if (i < count) {
        storeWide(out + count - 4, widen(count - 4));
    }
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

namespace {

// Eight pixels a step from the window of eight columns that holds them; the
// window of a group that would pass the last column starts further left,
// so that it stays in the row.
template <bool kWide>
WIDE_TARGET int32_t nearestWindow(const uint8_t* row, uint32_t u, uint32_t du, int32_t count,
                                  uint32_t lastColumn, uint32_t orMask, void* destination) {
    const __m256i mask = _mm256_set1_epi32(int32_t(orMask));
    const __m256i step8 = _mm256_set1_epi32(int32_t(8 * du));
    __m256i positions = _mm256_add_epi32(
        _mm256_set1_epi32(int32_t(u)),
        _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(du)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    // The leftmost column of a group is its first sample's moving right and
    // its last sample's moving left.
    uint32_t leftmost = int32_t(du) < 0 ? u + 7 * du : u;
    const uint32_t lastStart = lastColumn - 7;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8, leftmost += 8 * du) {
        uint32_t start = std::min(leftmost >> 16, lastStart);
        __m256i columns = _mm256_sub_epi32(_mm256_srli_epi32(positions, 16), _mm256_set1_epi32(int32_t(start)));
        __m256i pixels = _mm256_permutevar8x32_epi32(loadWide(row + 4 * size_t(start)), columns);
        if constexpr (kWide) {
            SpanPixel* out = static_cast<SpanPixel*>(destination) + i;
            storeWide(out, widenFour(_mm256_castsi256_si128(pixels)));
            storeWide(out + 4, widenFour(_mm256_extracti128_si256(pixels, 1)));
        } else {
            storeWide(static_cast<uint32_t*>(destination) + i, _mm256_or_si256(pixels, mask));
        }
        positions = _mm256_add_epi32(positions, step8);
    }
    return i;
}

}  // namespace

int32_t wideNearestWindowAlongRow(const uint8_t* row, uint32_t u, int32_t du, int32_t count, int32_t lastColumn,
                                  uint32_t orMask, uint32_t* out) {
    return nearestWindow<false>(row, u, uint32_t(du), count, uint32_t(lastColumn), orMask, out);
}

int32_t wideNearestWindowAlongRow(const uint8_t* row, uint32_t u, int32_t du, int32_t count, int32_t lastColumn,
                                  SpanPixel* out) {
    return nearestWindow<true>(row, u, uint32_t(du), count, uint32_t(lastColumn), 0, out);
}

#endif
