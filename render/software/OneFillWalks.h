// The walks of a pixel row of a one-fill pass (OneFillRows.cpp): the
// boundaries of one opaque solid fill become integer steps of the count of
// samples inside it, per pixel. Edges apart from the others are walked
// once for all sub-rows, small clusters of crossing edges all sub-rows at
// once by pairs, larger ones sorted sub-row by sub-row; the lanes versions
// take four sub-rows a 128-bit register, and on processors with AVX2 the
// sixteen-sub-row walks eight a 256-bit register, a whole row in one call.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "render/software/RActiveEdge.h"
#include "render/software/SubRowLanes.h"

namespace onefill {

// As the cell walk: room for 16 sub-rows and the four read past them.
constexpr size_t kRowStride = 16 + 4;

// Whether a fill's count leaves it inside: winding counts wrap at 256 as
// the general walk's do; toggles count crossings, and odd is inside. Only
// the low byte is read: the portable walks keep no more (no count runs
// past its type however many edges it meets).
template <bool kWinding>
inline int32_t insideOf(int32_t count) {
    if constexpr (kWinding) {
        return (count & 0xFF) != 0;
    } else {
        return count & 1;
    }
}

// Where the samples inside the fill begin (sign +1) or end (−1) along a
// sub-row, in sub-pixels from the row's first pixel: the pixel there takes
// the samples from x to its end, the pixels after it the whole factor. A
// pixel's count is the sum of the steps up to it. A row's steps are one a
// pixel, one past its last pixel (where a boundary at the row's right end
// adds its next) and kStepsPastRow − 1 more that sums over a few pixels
// from a boundary add nothing to.
constexpr size_t kStepsPastRow = 4;
struct CountSteps {
    int32_t* steps;
    uint32_t shift;
    int32_t factor;

    void add(int32_t x, int32_t sign) const {
        uint32_t pixel = uint32_t(x) >> shift;
        int32_t left = x & (factor - 1);
        steps[pixel] += sign * (factor - left);
        steps[pixel + 1] += sign * left;
    }
};

// Positions clipped as the spans either side would be: within the clip,
// from its left.
struct RowClip {
    int32_t xmin, xmax;
    int32_t of(int32_t x) const { return std::clamp(x, xmin, xmax) - xmin; }
};

// An edge's boundaries on the sub-rows: signs[k] (+1, −1 or 0: none) at
// positions[k]. Mostly they lie in one pixel: their steps are summed there.
template <int kRows>
[[gnu::always_inline]] inline void addEdgeSteps(const int32_t* positions, const int32_t* signs,
                                                const CountSteps& steps) {
    const uint32_t pixel = uint32_t(positions[0]) >> steps.shift;
    int32_t elsewhere = 0, signSum = 0, leftSum = 0;
    for (int k = 0; k < kRows; k++) {
        elsewhere |= (uint32_t(positions[k]) >> steps.shift) != pixel ? signs[k] : 0;
        signSum += signs[k];
        leftSum += signs[k] * (positions[k] & (steps.factor - 1));
    }
    if (elsewhere == 0) {
        steps.steps[pixel] += steps.factor * signSum - leftSum;
        steps.steps[pixel + 1] += leftSum;
        return;
    }
    for (int k = 0; k < kRows; k++) {
        if (signs[k] != 0) {
            steps.add(positions[k], signs[k]);
        }
    }
}

// An edge no other crosses within the pixel row: its sub-rows' counts go
// on by its delta where it crosses them, and it is a boundary where that
// turns the fill on or off.
template <int kRows, bool kWinding>
[[gnu::always_inline]] inline void walkApartEdge(const int32_t* xs, CellEdgeRows present, int32_t delta,
                                                 int32_t* counts, RowClip clip, const CountSteps& steps) {
    int32_t signs[kRows], positions[kRows];
    for (int k = 0; k < kRows; k++) {
        const int32_t by = k >= present.first && k < present.end ? delta : 0;
        const int32_t before = insideOf<kWinding>(counts[k]);
        counts[k] = (counts[k] + by) & 0xFF;
        signs[k] = insideOf<kWinding>(counts[k]) - before;
        positions[k] = clip.of(xs[k]);
    }
    addEdgeSteps<kRows>(positions, signs, steps);
}

// Up to this many edges crossing one another are walked all sub-rows at
// once: each edge's count before it on a sub-row is the start's plus the
// deltas of the edges left of it there (at one x, those listed before it:
// the order of crossings at one x changes no count between them).
constexpr size_t kSmallCluster = 16;

template <int kRows, bool kWinding>
void walkSmallCluster(const int32_t* rows, const CellEdgeRows* present, const int8_t* deltas, size_t from,
                      size_t to, int32_t* counts, RowClip clip, const CountSteps& steps) {
    const size_t n = to - from;
    int32_t positions[kSmallCluster][kRows], by[kSmallCluster][kRows];
    for (size_t i = 0; i < n; i++) {
        const int32_t* xs = rows + (from + i) * kRowStride;
        const CellEdgeRows crosses = present[from + i];
        for (int k = 0; k < kRows; k++) {
            positions[i][k] = clip.of(xs[k]);
            by[i][k] = k >= crosses.first && k < crosses.end ? deltas[from + i] : 0;
        }
    }
    for (size_t i = 0; i < n; i++) {
        int32_t before[kRows];
        for (int k = 0; k < kRows; k++) {
            before[k] = counts[k];
        }
        for (size_t j = 0; j < n; j++) {
            for (int k = 0; k < kRows; k++) {
                const bool left =
                    positions[j][k] < positions[i][k] || (positions[j][k] == positions[i][k] && j < i);
                before[k] += left ? by[j][k] : 0;
            }
        }
        int32_t signs[kRows];
        for (int k = 0; k < kRows; k++) {
            signs[k] = insideOf<kWinding>(before[k] + by[i][k]) - insideOf<kWinding>(before[k]);
        }
        addEdgeSteps<kRows>(positions[i], signs, steps);
    }
    for (size_t i = 0; i < n; i++) {
        for (int k = 0; k < kRows; k++) {
            counts[k] = (counts[k] + by[i][k]) & 0xFF;
        }
    }
}

// Edges that cross one another within the pixel row: on each sub-row, the
// crossings sorted by x (the count's delta in the low byte; the order of
// crossings at one x changes no count between them) and walked in turn.
template <int kRows, bool kWinding>
void walkCrossingEdges(const int32_t* rows, const CellEdgeRows* present, const int8_t* deltas, size_t from,
                       size_t to, int32_t* counts, RowClip clip, const CountSteps& steps, uint64_t* keys) {
    for (int k = 0; k < kRows; k++) {
        size_t n = 0;
        for (size_t e = from; e < to; e++) {
            if (deltas[e] != 0 && k >= present[e].first && k < present[e].end) {
                uint64_t key =
                    uint64_t(uint32_t(clip.of(rows[e * kRowStride + size_t(k)]))) << 8 | uint8_t(deltas[e]);
                // The list is nearly in this sub-row's order.
                size_t at = n++;
                for (; at > 0 && keys[at - 1] > key; at--) {
                    keys[at] = keys[at - 1];
                }
                keys[at] = key;
            }
        }
        int32_t count = counts[k] & 0xFF;
        for (size_t i = 0; i < n; i++) {
            const int32_t before = insideOf<kWinding>(count);
            count = (count + int32_t(keys[i] & 0xFF)) & 0xFF;
            const int32_t sign = insideOf<kWinding>(count) - before;
            if (sign != 0) {
                steps.add(int32_t(keys[i] >> 8), sign);
            }
        }
        counts[k] = count;
    }
}

#if defined(__SSE2__)
// The same walks with four sub-rows a lane group: kChunks groups hold a
// pixel row's sub-rows, the counts are kept in lanes through the row.
namespace lanes {

inline int32_t sumOf(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
}

// All ones where the count leaves the fill inside.
template <bool kWinding>
inline __m128i insideOf(__m128i count) {
    if constexpr (kWinding) {
        __m128i out = _mm_cmpeq_epi32(_mm_and_si128(count, _mm_set1_epi32(0xFF)), _mm_setzero_si128());
        return _mm_xor_si128(out, _mm_set1_epi32(-1));
    } else {
        const __m128i one = _mm_set1_epi32(1);
        return _mm_cmpeq_epi32(_mm_and_si128(count, one), one);
    }
}

// Lanes 4c to 4c + 3 of the sub-rows [first, end), all ones.
inline __m128i lanesWithin(CellEdgeRows present, int c) {
    const __m128i lane = _mm_add_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(4 * c));
    return _mm_and_si128(_mm_cmpgt_epi32(lane, _mm_set1_epi32(present.first - 1)),
                         _mm_cmplt_epi32(lane, _mm_set1_epi32(present.end)));
}

struct Clip {
    __m128i low, high;
    explicit Clip(RowClip clip) : low(_mm_set1_epi32(clip.xmin)), high(_mm_set1_epi32(clip.xmax)) {}
    __m128i of(const int32_t* xs) const {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs));
        return _mm_sub_epi32(lesserOf(greaterOf(x, low), high), low);
    }
};

template <int kChunks>
[[gnu::always_inline]] inline void addEdgeSteps(const __m128i* positions, const __m128i* signs,
                                                const CountSteps& steps) {
    const __m128i shift = _mm_cvtsi32_si128(int(steps.shift));
    const uint32_t pixel = uint32_t(_mm_cvtsi128_si32(positions[0])) >> steps.shift;
    const __m128i first = _mm_set1_epi32(int32_t(pixel)), below = _mm_set1_epi32(steps.factor - 1);
    __m128i elsewhere = _mm_setzero_si128(), signSum = _mm_setzero_si128(), leftSum = _mm_setzero_si128();
    for (int c = 0; c < kChunks; c++) {
        const __m128i none = _mm_cmpeq_epi32(signs[c], _mm_setzero_si128());
        const __m128i same = _mm_cmpeq_epi32(_mm_srl_epi32(positions[c], shift), first);
        elsewhere = _mm_or_si128(elsewhere, _mm_andnot_si128(_mm_or_si128(same, none), _mm_set1_epi32(-1)));
        signSum = _mm_add_epi32(signSum, signs[c]);
        // sign · (x mod factor), the sign being −1, 0 or 1.
        const __m128i negative = _mm_srai_epi32(signs[c], 31);
        const __m128i left = _mm_andnot_si128(none, _mm_and_si128(positions[c], below));
        leftSum = _mm_add_epi32(leftSum, _mm_sub_epi32(_mm_xor_si128(left, negative), negative));
    }
    if (_mm_movemask_epi8(elsewhere) == 0) {
        const int32_t lefts = sumOf(leftSum);
        steps.steps[pixel] += steps.factor * sumOf(signSum) - lefts;
        steps.steps[pixel + 1] += lefts;
        return;
    }
    // Boundaries in several pixels: the sub-rows in a row in one pixel are
    // a run, and each run adds its sums there at once, from running sums
    // over the sub-rows (in order, so that no add waits on another of the
    // same word more than once a run).
    alignas(16) int32_t pixelOf[4 * kChunks], here[4 * kChunks], next[4 * kChunks];
    const __m128i factor = _mm_set1_epi32(steps.factor);
    __m128i hereCarry = _mm_setzero_si128(), nextCarry = _mm_setzero_si128(), previous = _mm_setzero_si128();
    uint32_t changes = 0;
    for (int c = 0; c < kChunks; c++) {
        const __m128i none = _mm_cmpeq_epi32(signs[c], _mm_setzero_si128());
        const __m128i negative = _mm_srai_epi32(signs[c], 31);
        const __m128i left = _mm_andnot_si128(none, _mm_and_si128(positions[c], below));
        __m128i nexts = _mm_sub_epi32(_mm_xor_si128(left, negative), negative);
        __m128i heres = _mm_sub_epi32(
            _mm_sub_epi32(_mm_xor_si128(_mm_andnot_si128(none, factor), negative), negative), nexts);
        nexts = _mm_add_epi32(nexts, _mm_slli_si128(nexts, 4));
        nexts = _mm_add_epi32(_mm_add_epi32(nexts, _mm_slli_si128(nexts, 8)), nextCarry);
        heres = _mm_add_epi32(heres, _mm_slli_si128(heres, 4));
        heres = _mm_add_epi32(_mm_add_epi32(heres, _mm_slli_si128(heres, 8)), hereCarry);
        nextCarry = _mm_shuffle_epi32(nexts, _MM_SHUFFLE(3, 3, 3, 3));
        hereCarry = _mm_shuffle_epi32(heres, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i pixels = _mm_srl_epi32(positions[c], shift);
        const __m128i before = _mm_or_si128(_mm_slli_si128(pixels, 4), _mm_srli_si128(previous, 12));
        changes |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(pixels, before)))) << (4 * c);
        previous = pixels;
        _mm_store_si128(reinterpret_cast<__m128i*>(pixelOf + 4 * c), pixels);
        _mm_store_si128(reinterpret_cast<__m128i*>(here + 4 * c), heres);
        _mm_store_si128(reinterpret_cast<__m128i*>(next + 4 * c), nexts);
    }
    // Bit k: sub-row k is the last of its run.
    const uint32_t lanes = (uint32_t(1) << (4 * kChunks)) - 1;
    uint32_t ends = ((~changes & lanes) >> 1) | (uint32_t(1) << (4 * kChunks - 1));
    int32_t hereDone = 0, nextDone = 0;
    for (; ends; ends &= ends - 1) {
        const int k = std::countr_zero(ends);
        const uint32_t at = uint32_t(pixelOf[k]);
        steps.steps[at] += here[k] - hereDone;
        steps.steps[at + 1] += next[k] - nextDone;
        hereDone = here[k];
        nextDone = next[k];
    }
}

template <int kChunks, bool kWinding>
[[gnu::always_inline]] inline void walkApartEdge(const int32_t* xs, CellEdgeRows present, int32_t delta,
                                                 __m128i* counts, const Clip& clip, const CountSteps& steps) {
    __m128i signs[kChunks], positions[kChunks];
    const __m128i by = _mm_set1_epi32(delta);
    const bool whole = present.first == 0 && present.end == 4 * kChunks;
    for (int c = 0; c < kChunks; c++) {
        const __m128i before = insideOf<kWinding>(counts[c]);
        counts[c] = _mm_add_epi32(counts[c], whole ? by : _mm_and_si128(by, lanesWithin(present, c)));
        signs[c] = _mm_sub_epi32(before, insideOf<kWinding>(counts[c]));
        positions[c] = clip.of(xs + 4 * c);
    }
    addEdgeSteps<kChunks>(positions, signs, steps);
}

template <int kChunks, bool kWinding>
void walkSmallCluster(const int32_t* rows, const CellEdgeRows* present, const int8_t* deltas, size_t from,
                      size_t to, __m128i* counts, const Clip& clip, const CountSteps& steps) {
    const size_t n = to - from;
    __m128i positions[kSmallCluster][kChunks], by[kSmallCluster][kChunks];
    for (size_t i = 0; i < n; i++) {
        const int32_t* xs = rows + (from + i) * kRowStride;
        const __m128i delta = _mm_set1_epi32(deltas[from + i]);
        for (int c = 0; c < kChunks; c++) {
            positions[i][c] = clip.of(xs + 4 * c);
            by[i][c] = _mm_and_si128(delta, lanesWithin(present[from + i], c));
        }
    }
    for (size_t i = 0; i < n; i++) {
        if (deltas[from + i] == 0) {
            continue;
        }
        __m128i before[kChunks], signs[kChunks];
        for (int c = 0; c < kChunks; c++) {
            before[c] = counts[c];
        }
        // Left of edge i: those before it at x not above its own, those
        // after it at x below.
        for (size_t j = 0; j < i; j++) {
            for (int c = 0; c < kChunks; c++) {
                before[c] = _mm_add_epi32(
                    before[c], _mm_andnot_si128(_mm_cmpgt_epi32(positions[j][c], positions[i][c]), by[j][c]));
            }
        }
        for (size_t j = i + 1; j < n; j++) {
            for (int c = 0; c < kChunks; c++) {
                before[c] = _mm_add_epi32(
                    before[c], _mm_and_si128(_mm_cmpgt_epi32(positions[i][c], positions[j][c]), by[j][c]));
            }
        }
        for (int c = 0; c < kChunks; c++) {
            signs[c] = _mm_sub_epi32(insideOf<kWinding>(before[c]),
                                     insideOf<kWinding>(_mm_add_epi32(before[c], by[i][c])));
        }
        addEdgeSteps<kChunks>(positions[i], signs, steps);
    }
    for (size_t i = 0; i < n; i++) {
        for (int c = 0; c < kChunks; c++) {
            counts[c] = _mm_add_epi32(counts[c], by[i][c]);
        }
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TILERUNNER_WIDE_ONE_FILL_WALKS 1
#define WIDE_ONE_FILL_TARGET __attribute__((target("avx2")))

// The least of eight unsigned lanes, and the sum of eight lanes.
[[gnu::always_inline]] WIDE_ONE_FILL_TARGET inline uint32_t leastOf(__m256i v) {
    __m128i least = _mm_min_epu32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    least = _mm_min_epu32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm_min_epu32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(least));
}
[[gnu::always_inline]] WIDE_ONE_FILL_TARGET inline int32_t sumOf(__m256i v) {
    return sumOf(_mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

// addEdgeSteps for sixteen sub-rows in two 256-bit registers, for the
// boundaries of n edges at once. Boundaries mostly lie in one pixel or a
// few next to each other (a shallow edge's sub-rows spread over some
// pixels, the two sides of a thin line are a pixel apart): for up to four
// pixels from the lowest, L, the sums of every pixel come out of the same
// operations, without a branch on how many pixels there are (which the
// processor guesses badly). A boundary at x with sign s adds
// s (16 − x mod 16) to its own pixel and s (x mod 16) to the next: pixel
// L + j takes G(j − 1) − G(j), G(j) being the sum of each boundary's
// s min(max(x − 16 (L + j), 0), 16) (G(−1) is 16 times the sum of the
// signs, G(4) nothing). Those terms are taken in sixteen-bit lanes, two
// registers of a sub-row's positions packed into one (their order mixed,
// which sums do not mind); the sums of kWideCluster edges' sixteen
// sub-rows stay well within them. False, with nothing added, when the
// boundaries spread wider.
[[gnu::always_inline]] WIDE_ONE_FILL_TARGET inline bool addSixteenRowStepsNear(const __m256i (*positions)[2],
                                                                               const __m256i (*signs)[2],
                                                                               size_t n,
                                                                               const CountSteps& steps) {
    // The lowest of the sub-rows with a boundary (those without are past
    // any).
    __m256i lowest = _mm256_set1_epi32(-1);
    for (size_t i = 0; i < n; i++) {
        for (int c = 0; c < 2; c++) {
            const __m256i none = _mm256_cmpeq_epi32(signs[i][c], _mm256_setzero_si256());
            lowest = _mm256_min_epu32(lowest, _mm256_or_si256(positions[i][c], none));
        }
    }
    const uint32_t lowestX = leastOf(lowest);
    if (lowestX == UINT32_MAX) {
        return true;  // no boundary at all
    }
    const uint32_t first = lowestX >> 4;
    const __m256i base = _mm256_set1_epi32(int32_t(first << 4));
    const __m256i sixteen = _mm256_set1_epi16(16), zero = _mm256_setzero_si256();
    // sums[0] the signs, sums[1 + j] the terms of G(j).
    __m256i sums[5] = {zero, zero, zero, zero, zero};
    __m256i far = zero;
    for (size_t i = 0; i < n; i++) {
        const __m256i sign = _mm256_packs_epi32(signs[i][0], signs[i][1]);
        // From 16 L, those too far saturating; nothing where no boundary.
        const __m256i from = _mm256_andnot_si256(_mm256_cmpeq_epi16(sign, zero),
                                                 _mm256_packs_epi32(_mm256_sub_epi32(positions[i][0], base),
                                                                    _mm256_sub_epi32(positions[i][1], base)));
        far = _mm256_or_si256(far, _mm256_cmpgt_epi16(from, _mm256_set1_epi16(63)));
        sums[0] = _mm256_add_epi16(sums[0], sign);
        for (int j = 0; j < 4; j++) {
            const __m256i reach =
                _mm256_min_epu16(_mm256_subs_epu16(from, _mm256_set1_epi16(int16_t(16 * j))), sixteen);
            sums[1 + j] = _mm256_add_epi16(sums[1 + j], _mm256_sign_epi16(reach, sign));
        }
    }
    if (!_mm256_testz_si256(far, far)) {
        return false;
    }
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i g01 = _mm256_hadd_epi32(_mm256_madd_epi16(sums[1], ones), _mm256_madd_epi16(sums[2], ones));
    const __m256i g23 = _mm256_hadd_epi32(_mm256_madd_epi16(sums[3], ones), _mm256_madd_epi16(sums[4], ones));
    const __m256i g8 = _mm256_hadd_epi32(g01, g23);
    const __m128i g = _mm_add_epi32(_mm256_castsi256_si128(g8), _mm256_extracti128_si256(g8, 1));
    const int32_t g0 = _mm_cvtsi128_si32(g), g1 = _mm_extract_epi32(g, 1), g2 = _mm_extract_epi32(g, 2),
                  g3 = _mm_extract_epi32(g, 3);
    const int32_t signSum = sumOf(_mm256_madd_epi16(sums[0], ones));
    steps.steps[first] += 16 * signSum - g0;
    steps.steps[first + 1] += g0 - g1;
    steps.steps[first + 2] += g1 - g2;
    steps.steps[first + 3] += g2 - g3;
    steps.steps[first + 4] += g3;
    return true;
}

// Boundaries spread over more pixels, through the 128-bit walk by runs.
[[gnu::always_inline]] WIDE_ONE_FILL_TARGET inline void addSixteenRowStepsByRuns(const __m256i* positions,
                                                                                 const __m256i* signs,
                                                                                 const CountSteps& steps) {
    __m128i narrowPositions[4], narrowSigns[4];
    for (int c = 0; c < 2; c++) {
        narrowSigns[2 * c] = _mm256_castsi256_si128(signs[c]);
        narrowSigns[2 * c + 1] = _mm256_extracti128_si256(signs[c], 1);
        narrowPositions[2 * c] = _mm256_castsi256_si128(positions[c]);
        narrowPositions[2 * c + 1] = _mm256_extracti128_si256(positions[c], 1);
    }
    addEdgeSteps<4>(narrowPositions, narrowSigns, steps);
}

// One edge's boundaries; those spread over more pixels go by runs.
[[gnu::always_inline]] WIDE_ONE_FILL_TARGET inline void addSixteenRowSteps(const __m256i* positions,
                                                                           const __m256i* signs,
                                                                           const CountSteps& steps) {
    const __m256i(*edge)[2] = reinterpret_cast<const __m256i(*)[2]>(positions);
    const __m256i(*edgeSigns)[2] = reinterpret_cast<const __m256i(*)[2]>(signs);
    if (addSixteenRowStepsNear(edge, edgeSigns, 1, steps)) {
        return;
    }
    addSixteenRowStepsByRuns(positions, signs, steps);
}

// Per sub-row, +1 where the count turns the fill on, −1 where it turns it
// off: insideOf's difference, its all ones cancelling out.
template <bool kWinding>
WIDE_ONE_FILL_TARGET inline __m256i wideSignsOf(__m256i before, __m256i after) {
    if constexpr (kWinding) {
        const __m256i low = _mm256_set1_epi32(0xFF);
        return _mm256_sub_epi32(_mm256_cmpeq_epi32(_mm256_and_si256(after, low), _mm256_setzero_si256()),
                                _mm256_cmpeq_epi32(_mm256_and_si256(before, low), _mm256_setzero_si256()));
    } else {
        const __m256i one = _mm256_set1_epi32(1);
        return _mm256_sub_epi32(_mm256_and_si256(after, one), _mm256_and_si256(before, one));
    }
}

// The clip for sixteen sub-rows.
struct SixteenRowClip {
    __m256i low, high;
};

// Whether count turns the fill on (1) or not (0), as wideSignsOf has it.
template <bool kWinding>
inline int32_t insideCount(int32_t count) {
    return kWinding ? (count & 0xFF) != 0 : count & 1;
}

// addSixteenRowStepsNear for one edge whose sixteen boundaries all take
// one sign (a whole edge over counts equal on every sub-row, the most
// frequent by far), at sixteen sub-rows a pixel. Each boundary adds
// factor − x mod factor to its own pixel and x mod factor to the next;
// summed over the sub-rows, from the lowest pixel L at 16 L, pixel L + j
// takes g(j − 1) − g(j), g(j) being the sum of each boundary's
// min(max(x − 16 (L + j), 0), 16) (g(−1) is 256, g(4) 0). Those of four
// pixels fit a byte each once taken in sixteen-bit lanes: far fewer
// operations than sums masked by pixel. False, with nothing added, when
// the boundaries spread over more than four pixels.
[[gnu::always_inline]] WIDE_ONE_FILL_TARGET inline bool addSixteenRowStepsOneSign(const __m256i* positions,
                                                                                  int32_t sign,
                                                                                  const CountSteps& steps) {
    // (Positions are not negative: their least as unsigned is their least.)
    const uint32_t first = leastOf(_mm256_min_epu32(positions[0], positions[1])) >> 4;
    const __m256i base = _mm256_set1_epi32(int32_t(first << 4));
    // In sixteen-bit lanes (their order mixed, which sums do not mind),
    // each from 16 L; those too far saturate.
    const __m256i from =
        _mm256_packs_epi32(_mm256_sub_epi32(positions[0], base), _mm256_sub_epi32(positions[1], base));
    const __m256i far = _mm256_cmpgt_epi16(from, _mm256_set1_epi16(63));
    if (!_mm256_testz_si256(far, far)) {
        return false;
    }
    const __m256i sixteen = _mm256_set1_epi16(16);
    __m256i reach[4];
    for (int j = 0; j < 4; j++) {
        reach[j] = _mm256_min_epu16(_mm256_subs_epu16(from, _mm256_set1_epi16(int16_t(16 * j))), sixteen);
    }
    const __m256i low = _mm256_add_epi16(reach[0], _mm256_slli_epi16(reach[1], 8));
    const __m256i high = _mm256_add_epi16(reach[2], _mm256_slli_epi16(reach[3], 8));
    // g(0) to g(3) in a 32-bit lane's bytes: each under 256, as a boundary
    // lies in pixel L and the last three g leave one out.
    const __m256i pairs =
        _mm256_add_epi32(_mm256_unpacklo_epi16(low, high), _mm256_unpackhi_epi16(low, high));
    const uint32_t g = uint32_t(sumOf(pairs));
    const int32_t g0 = int32_t(g & 0xFF), g1 = int32_t((g >> 8) & 0xFF), g2 = int32_t((g >> 16) & 0xFF),
                  g3 = int32_t(g >> 24);
    steps.steps[first] += sign * (256 - g0);
    steps.steps[first + 1] += sign * (g0 - g1);
    steps.steps[first + 2] += sign * (g1 - g2);
    steps.steps[first + 3] += sign * (g2 - g3);
    steps.steps[first + 4] += sign * g3;
    return true;
}

// walkApartEdge for sixteen sub-rows, eight a 256-bit register.
template <bool kWinding>
[[gnu::always_inline]] WIDE_ONE_FILL_TARGET inline void walkSixteenRowEdge(const int32_t* xs,
                                                                           CellEdgeRows present,
                                                                           int32_t delta, __m256i* counts,
                                                                           const SixteenRowClip& clip,
                                                                           const CountSteps& steps) {
    const __m256i by = _mm256_set1_epi32(delta);
    const bool whole = present.first == 0 && present.end == 16;
    __m256i signs[2], positions[2];
    // Mostly the count before the edge is the same on every sub-row: all
    // its boundaries take one sign.
    if (whole) {
        const __m256i count = _mm256_broadcastd_epi32(_mm256_castsi256_si128(counts[0]));
        const __m256i same =
            _mm256_and_si256(_mm256_cmpeq_epi32(counts[0], count), _mm256_cmpeq_epi32(counts[1], count));
        if (_mm256_movemask_epi8(same) == -1) {
            const int32_t before = _mm_cvtsi128_si32(_mm256_castsi256_si128(count));
            const int32_t sign = insideCount<kWinding>(before + delta) - insideCount<kWinding>(before);
            counts[0] = counts[1] = _mm256_add_epi32(count, by);
            if (sign == 0) {
                return;
            }
            for (int c = 0; c < 2; c++) {
                const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + 8 * c));
                positions[c] =
                    _mm256_sub_epi32(_mm256_min_epi32(_mm256_max_epi32(x, clip.low), clip.high), clip.low);
            }
            if (!addSixteenRowStepsOneSign(positions, sign, steps)) {
                signs[0] = signs[1] = _mm256_set1_epi32(sign);
                addSixteenRowStepsByRuns(positions, signs, steps);
            }
            return;
        }
    }
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i first = _mm256_set1_epi32(present.first - 1), end = _mm256_set1_epi32(present.end);
    for (int c = 0; c < 2; c++) {
        const __m256i before = counts[c];
        __m256i add = by;
        if (!whole) {
            const __m256i at = _mm256_add_epi32(lane, _mm256_set1_epi32(8 * c));
            add = _mm256_and_si256(
                by, _mm256_and_si256(_mm256_cmpgt_epi32(at, first), _mm256_cmpgt_epi32(end, at)));
        }
        counts[c] = _mm256_add_epi32(before, add);
        signs[c] = wideSignsOf<kWinding>(before, counts[c]);
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + 8 * c));
        positions[c] = _mm256_sub_epi32(_mm256_min_epi32(_mm256_max_epi32(x, clip.low), clip.high), clip.low);
    }
    addSixteenRowSteps(positions, signs, steps);
}

// walkSmallCluster for sixteen sub-rows, eight a 256-bit register: the
// comparisons of every pair of edges take half the steps. The boundaries
// of all the cluster's edges are added at once where they lie near one
// another; else edge by edge. kMost is the most edges: a pair, the most
// frequent, keeps all in registers. kPadded walks kMost edges whatever n
// is, those past n with a delta of 0 (kEdgesReadPast): loops of a length
// the processor knows, as it guesses those of a few edges badly.
template <size_t kMost, bool kWinding, bool kPadded = false>
[[gnu::always_inline]] WIDE_ONE_FILL_TARGET inline void walkSixteenRowEdges(
    const int32_t* rows, const CellEdgeRows* present, const int8_t* deltas, size_t n, __m256i* counts,
    const SixteenRowClip& clip, const CountSteps& steps) {
    static_assert(!kPadded || kMost <= kEdgesReadPast + 1);
    const size_t walked = kPadded ? kMost : n;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), eight = _mm256_set1_epi32(8);
    __m256i positions[kMost][2], by[kMost][2], signs[kMost][2];
    for (size_t i = 0; i < walked; i++) {
        const int32_t* xs = rows + i * kRowStride;
        // Masked rather than chosen, which compilers make a branch.
        const __m256i delta = _mm256_set1_epi32(kPadded ? deltas[i] & -int32_t(i < n) : deltas[i]);
        const __m256i first = _mm256_set1_epi32(present[i].first - 1);
        const __m256i end = _mm256_set1_epi32(present[i].end);
        for (int c = 0; c < 2; c++) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs + 8 * c));
            positions[i][c] =
                _mm256_sub_epi32(_mm256_min_epi32(_mm256_max_epi32(x, clip.low), clip.high), clip.low);
            const __m256i at = c == 0 ? lane : _mm256_add_epi32(lane, eight);
            const __m256i in = _mm256_and_si256(_mm256_cmpgt_epi32(at, first), _mm256_cmpgt_epi32(end, at));
            by[i][c] = _mm256_and_si256(delta, in);
        }
    }
    for (size_t i = 0; i < walked; i++) {
        __m256i before[2] = {counts[0], counts[1]};
        // Left of edge i: those before it at x not above its own, those
        // after it at x below.
        for (size_t j = 0; j < i; j++) {
            for (int c = 0; c < 2; c++) {
                before[c] = _mm256_add_epi32(
                    before[c],
                    _mm256_andnot_si256(_mm256_cmpgt_epi32(positions[j][c], positions[i][c]), by[j][c]));
            }
        }
        for (size_t j = i + 1; j < walked; j++) {
            for (int c = 0; c < 2; c++) {
                before[c] = _mm256_add_epi32(
                    before[c],
                    _mm256_and_si256(_mm256_cmpgt_epi32(positions[i][c], positions[j][c]), by[j][c]));
            }
        }
        for (int c = 0; c < 2; c++) {
            signs[i][c] = wideSignsOf<kWinding>(before[c], _mm256_add_epi32(before[c], by[i][c]));
        }
    }
    if (!addSixteenRowStepsNear(positions, signs, walked, steps)) {
        for (size_t i = 0; i < n; i++) {
            addSixteenRowSteps(positions[i], signs[i], steps);
        }
    }
    for (size_t i = 0; i < walked; i++) {
        for (int c = 0; c < 2; c++) {
            counts[c] = _mm256_add_epi32(counts[c], by[i][c]);
        }
    }
}

// At sixteen sub-rows clusters of up to this many edges are walked by
// pairs too, in two 256-bit registers: sorting each sub-row costs more
// (its insertions go by branches the processor guesses badly).
constexpr size_t kWideCluster = 4 * kSmallCluster;

// Clusters of three edges or more, out of the row's loop; kMost is the
// most edges, the room kept for them.
template <size_t kMost, bool kWinding, bool kPadded = false>
WIDE_ONE_FILL_TARGET void walkSixteenRowCluster(const int32_t* rows, const CellEdgeRows* present,
                                                const int8_t* deltas, size_t n, __m256i* counts,
                                                const SixteenRowClip& clip, const CountSteps& steps) {
    walkSixteenRowEdges<kMost, kWinding, kPadded>(rows, present, deltas, n, counts, clip, steps);
}

// A whole pixel row's edges at sixteen sub-rows, for processors that have
// 256-bit registers (the caller asks wideKernelsAvailable() first): lone
// edges and clusters of up to four are walked in the row's loop, the
// counts kept in registers from edge to edge and the clip made once a row;
// larger clusters by pairs, as eight, twelve or sixteen edges, or in room
// for 32 or kWideCluster, the largest sorted.
template <bool kWinding>
WIDE_ONE_FILL_TARGET void walkSixteenRowGroups(const int32_t* rows, const CellEdgeRows* present,
                                               const int8_t* deltas, const uint8_t* apart, size_t edges,
                                               RowClip rowClip, const CountSteps& steps, uint64_t* keys) {
    const SixteenRowClip clip{_mm256_set1_epi32(rowClip.xmin), _mm256_set1_epi32(rowClip.xmax)};
    __m256i counts[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    for (size_t from = 0, to; from < edges; from = to) {
        to = from + 1;
        while (to < edges && !apart[to]) {
            to++;
        }
        const size_t n = to - from;
        if (n == 1) {
            if (deltas[from] != 0) {
                walkSixteenRowEdge<kWinding>(rows + from * kRowStride, present[from], deltas[from], counts,
                                             clip, steps);
            }
        } else if (n == 2) {
            walkSixteenRowEdges<2, kWinding>(rows + from * kRowStride, present + from, deltas + from, 2,
                                             counts, clip, steps);
        } else if (n == 3) {
            walkSixteenRowEdges<3, kWinding>(rows + from * kRowStride, present + from, deltas + from, 3,
                                             counts, clip, steps);
        } else if (n == 4) {
            walkSixteenRowEdges<4, kWinding>(rows + from * kRowStride, present + from, deltas + from, 4,
                                             counts, clip, steps);
        } else if (n <= 8) {
            walkSixteenRowCluster<8, kWinding, true>(rows + from * kRowStride, present + from, deltas + from,
                                                     n, counts, clip, steps);
        } else if (n <= 12) {
            walkSixteenRowCluster<12, kWinding, true>(rows + from * kRowStride, present + from, deltas + from,
                                                      n, counts, clip, steps);
        } else if (n <= kSmallCluster) {
            walkSixteenRowCluster<kSmallCluster, kWinding, true>(rows + from * kRowStride, present + from,
                                                                 deltas + from, n, counts, clip, steps);
        } else if (n <= 2 * kSmallCluster) {
            walkSixteenRowCluster<2 * kSmallCluster, kWinding>(rows + from * kRowStride, present + from,
                                                               deltas + from, n, counts, clip, steps);
        } else if (n <= kWideCluster) {
            walkSixteenRowCluster<kWideCluster, kWinding>(rows + from * kRowStride, present + from,
                                                          deltas + from, n, counts, clip, steps);
        } else {
            alignas(32) int32_t each[16];
            _mm256_store_si256(reinterpret_cast<__m256i*>(each), counts[0]);
            _mm256_store_si256(reinterpret_cast<__m256i*>(each + 8), counts[1]);
            walkCrossingEdges<16, kWinding>(rows, present, deltas, from, to, each, rowClip, steps, keys);
            counts[0] = _mm256_load_si256(reinterpret_cast<const __m256i*>(each));
            counts[1] = _mm256_load_si256(reinterpret_cast<const __m256i*>(each + 8));
        }
    }
}
#endif

}  // namespace lanes
#endif

}  // namespace onefill
