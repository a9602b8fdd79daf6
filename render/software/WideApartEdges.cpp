#include "render/software/WideApartEdges.h"

#if defined(TILERUNNER_WIDE_APART_EDGES)

#include <immintrin.h>

#include <algorithm>

#include "render/software/ApartEdges.h"

#define WIDE_APART_TARGET __attribute__((target("avx2")))

namespace {

// Where `in` is all ones, x; elsewhere `out`. (Chosen by the float blend:
// the byte blend's mask is a vector of char, which compilers have misread
// where char is unsigned.)
WIDE_APART_TARGET inline __m256i choose(__m256i in, __m256i x, __m256i out) {
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(out), _mm256_castsi256_ps(x), _mm256_castsi256_ps(in)));
}

// Lanes 8c to 8c + 7 of the sub-rows [first, end), all ones.
WIDE_APART_TARGET inline __m256i wideLanesWithin(const CellEdgeRows& present, int c) {
    const __m256i lane =
        _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(8 * c));
    return _mm256_and_si256(_mm256_cmpgt_epi32(lane, _mm256_set1_epi32(present.first - 1)),
                            _mm256_cmpgt_epi32(_mm256_set1_epi32(present.end), lane));
}

// The same two passes as the baseline's, eight sub-rows a register: kChunks
// registers hold the sub-rows of a pixel row.
template <int kChunks>
WIDE_APART_TARGET void markApartInWideChunks(const int32_t* rows, const CellEdgeRows* present, size_t edges,
                                             size_t stride, int32_t count, int32_t* reach, uint8_t* apart) {
    const uint32_t lanes = (uint32_t(1) << count) - 1;
    // Forwards, the greatest x so far on each sub-row; backwards, the least
    // x from there on, which the greatest before must not exceed. Sub-rows
    // an edge does not cross count for neither.
    const __m256i lowest = _mm256_set1_epi32(INT32_MIN), highest = _mm256_set1_epi32(INT32_MAX);
    // Mostly every edge lies right of those before it on every sub-row
    // (none crosses another within the row): then all lie apart, and the
    // backward pass is not needed.
    __m256i high[kChunks], left[kChunks];
    for (int c = 0; c < kChunks; c++) {
        high[c] = lowest;
        left[c] = _mm256_setzero_si256();
    }
    for (size_t i = 0; i < edges; i++) {
        const bool whole = present[i].first == 0 && present[i].end >= count;
        for (int c = 0; c < kChunks; c++) {
            __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i * stride + 8 * c));
            if (whole) {
                left[c] = _mm256_or_si256(left[c], _mm256_cmpgt_epi32(high[c], x));
            } else {
                const __m256i in = wideLanesWithin(present[i], c);
                left[c] = _mm256_or_si256(left[c], _mm256_cmpgt_epi32(high[c], choose(in, x, highest)));
                x = choose(in, x, lowest);
            }
            high[c] = _mm256_max_epi32(high[c], x);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(reach + i * kApartReach + 8 * c), high[c]);
        }
    }
    uint32_t crossed = 0;
    for (int c = 0; c < kChunks; c++) {
        crossed |= uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(left[c]))) << (8 * c);
    }
    if ((crossed & lanes) == 0) {
        std::fill(apart + 1, apart + edges, uint8_t(1));
        return;
    }
    __m256i low[kChunks];
    for (int c = 0; c < kChunks; c++) {
        low[c] = highest;
    }
    for (size_t i = edges - 1; i > 0; i--) {
        const bool whole = present[i].first == 0 && present[i].end >= count;
        uint32_t over = 0;
        for (int c = 0; c < kChunks; c++) {
            __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + i * stride + 8 * c));
            if (!whole) {
                x = choose(wideLanesWithin(present[i], c), x, highest);
            }
            low[c] = _mm256_min_epi32(low[c], x);
            const __m256i before =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(reach + (i - 1) * kApartReach + 8 * c));
            over |= uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(before, low[c]))))
                    << (8 * c);
        }
        apart[i] = (over & lanes) == 0;
    }
}

}  // namespace

void wideMarkApartEdges(const int32_t* rows, const CellEdgeRows* present, size_t edges, size_t stride,
                        int32_t count, int32_t* reach, uint8_t* apart) {
    if (count <= 8) {
        markApartInWideChunks<1>(rows, present, edges, stride, count, reach, apart);
    } else {
        markApartInWideChunks<2>(rows, present, edges, stride, count, reach, apart);
    }
}

#endif
