// PixelCells: one pixel row's coverage, gathered from the spans of its
// sub-rows without splitting the row into runs. Along a sub-row, what the
// samples see is a step function of x: each span boundary is a step (the
// span on its right less the span on its left, each times its sub-rows),
// and the steps are kept in the cell of the pixel they lie in. A
// left-to-right pass sums the steps into what every sample from there on
// sees; a pixel that a step lies inside ("crossed") also keeps, per step,
// the samples on its left that the step does not reach, so that its
// samples' sum comes out exact. Marks say which pixels hold steps, so the
// pass visits those and the stretches between them only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/software/SpanPixel.h"
#include "render/software/StackColourCache.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One span of one sub-row's stack as the cells take it.
struct CellSpan {
    const void* stack;  // names the stack: its opaque top alone, or its written copy; null: none
    SpanPixel colour;   // the stack's colour
    int32_t weight;     // the sub-rows it stands for
    int32_t depth;
    bool blends;  // more than an opaque top
};

struct alignas(64) PixelCell {
    // Crossed pixel: for each step inside it, the step times the samples
    // left of it, taken off (modulo 2^32), so that the pixel's samples sum
    // to these plus the anti-aliasing factor times what the pass has
    // summed after this cell.
    uint32_t sum[4];  // of the colours
    int32_t samples;  // of the samples with a fill
    // The steps that lie in this pixel, summed.
    int32_t count;      // the sub-rows whose span has a fill
    uint32_t total[4];  // their colours, each times its sub-rows
    uint64_t stacks;    // their stacks' names, each times its sub-rows
    uint64_t keys;      // the names mixed, each times its sub-rows
    int16_t depths;     // the depths of stacks that blend, each times its sub-rows
    int16_t blending;   // the sub-rows whose stack blends
};
static_assert(sizeof(PixelCell) == 64, "a cell is one cache line");

// The running state of the pass: the steps summed so far, what the samples
// of an uncrossed pixel see (the sub-rows with a fill, and their colours,
// stacks and depths, each times its sub-rows).
struct PixelCoverage {
    int32_t count = 0;
    uint32_t total[4] = {0, 0, 0, 0};
    uint64_t stacks = 0;
    uint64_t keys = 0;
    int32_t depths = 0;
    int32_t blending = 0;

    void add(const PixelCell& cell) {
        count += cell.count;
        // Lanes loaded and stored whole, as they are read.
        uint32_t lanes[4], more[4];
        std::memcpy(lanes, total, sizeof lanes);
        std::memcpy(more, cell.total, sizeof more);
        for (int k = 0; k < 4; k++) {
            lanes[k] += more[k];
        }
        std::memcpy(total, lanes, sizeof lanes);
        stacks += cell.stacks;
        keys += cell.keys;
        depths += cell.depths;
        blending += cell.blending;
    }
    // The one stack every covering sub-row sees, or null when they differ.
    const void* commonStack() const;
};

// What a span adds to each sample it covers: its colour, its fill, its
// stack's name and depth, each times the sub-rows it stands for. A step is
// the difference of two of them.
struct alignas(16) CellStep {
    uint32_t colour[4];
    int32_t filled;
    int16_t depth;
    int16_t blending;
    uint64_t name;
    uint64_t key;
};

// The colour of an opaque top, from the fill that names it: a pixel's,
// 0..255 a lane.
using TopColour = SpanPixel (*)(const void* top);

class PixelCells {
public:
    // Room for `pixels` pixels and the end past them; false when memory
    // runs out.
    bool reserve(int32_t pixels);

    // Adds a span [x0, x1) of sub-pixels (relative to the row's first pixel
    // and within it), on a grid of 1 << shift. Spans of one sub-row come
    // left to right; where one starts at the end of the one before, their
    // two steps are one.
    void addSpan(int32_t x0, int32_t x1, const CellSpan& span, int shift);

    // Adds a span [x0, x1) whose stack is `top` alone, an opaque fill (no
    // fill when null), for `weight` sub-rows (at most 16). A sub-row's spans start at 0
    // and follow one another to the right. They are kept until the row is
    // resolved: sub-rows that meet the same tops in the same order then add
    // each of their common steps once for every pixel it lies in, not once
    // for every sub-row.
    void addTopSpan(int32_t x0, int32_t x1, const void* top, TopColour colour, int32_t weight, int shift);

    // A change of the opaque top (null: no fill) along `rows` sub-rows of
    // one each, from `from` on its left to `to` on its right: on sub-row k
    // at positions[k] (sub-pixels relative to the row's first pixel, within
    // the row or at its end; room to read four at a time). The cells come
    // out as they would from the spans on either side added one by one.
    void addTopChange(const int32_t* positions, int32_t rows, const void* from, const void* to,
                      TopColour colour, int shift);
    // The same on one sub-row.
    void addTopChangeAt(int32_t position, const void* from, const void* to, TopColour colour, int shift);

    // Calls stretch(from, to, coverage) for every stretch of uncrossed
    // pixels, crossed(pixel, cell, coverage) for every crossed one, left to
    // right, and empties the cells for the next row. A crossed pixel's
    // samples sum to the cell's sums plus the factor times the coverage's.
    template <typename Stretch, typename Crossed>
    void resolve(Stretch stretch, Crossed crossed);

private:
    struct TopSpan {
        int32_t x0, x1;
        const void* top;
    };
    // Spans of one weight, each starting where the one before ends.
    struct TopSubRow {
        uint32_t first;  // its first span
        int32_t weight;
    };
    // A fill's share of each sample of one sub-row.
    struct TopShare {
        SpanPixel colour;
        int32_t filled;
        uint64_t name;
        uint64_t key;
    };

    // The step from one share to the next. The colours' lanes are 0..255, so
    // their differences are exact in 16 bits; the sub-rows and samples a step
    // is taken for (at most 16 sub-rows of at most 16 each, times 15 samples:
    // below 2^15) multiply them in one instruction, each difference beside a
    // zero word times the factor beside a zero word.
    struct TopStep {
#if defined(__SSE2__)
        __m128i colour;
#else
        int32_t colour[4];
#endif
        int32_t filled;
        uint64_t name;
        uint64_t key;

        TopStep() = default;
        TopStep(const TopShare& left, const TopShare& right)
            : filled(right.filled - left.filled), name(right.name - left.name), key(right.key - left.key) {
#if defined(__SSE2__)
            __m128i from = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left.colour.lane));
            __m128i to = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right.colour.lane));
            colour = _mm_unpacklo_epi16(_mm_sub_epi16(to, from), _mm_setzero_si128());
#else
            for (int k = 0; k < 4; k++) {
                colour[k] = int32_t(right.colour.lane[k]) - int32_t(left.colour.lane[k]);
            }
#endif
        }

        // sums[k] += the colour's difference k · factor, modulo 2^32.
        void addColour(uint32_t* sums, int32_t factor) const {
#if defined(__SSE2__)
            __m128i products = _mm_madd_epi16(colour, _mm_set1_epi32(factor));
            __m128i total = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), _mm_add_epi32(total, products));
#else
            for (int k = 0; k < 4; k++) {
                sums[k] += uint32_t(colour[k] * factor);
            }
#endif
        }
    };
    // A change's step, kept while the row is gathered (its tops' colours
    // hold for the row).
    struct KnownStep {
        const void* from = nullptr;
        const void* to = nullptr;
        TopStep step;
    };
    // The shares of the last two tops met along a row.
    struct RecentShares;
    // The most sub-rows a pixel row has.
    static constexpr size_t kMaxSubRows = 16;

    void addStep(int32_t x, const CellStep& step);
    void closeOpenSpan();
    void addTopSpanSlowly(int32_t x0, int32_t x1, const void* top, TopColour colour, int32_t weight,
                          int shift);
    uint32_t topSpanCount() const { return uint32_t(m_topNext - m_topSpans.data()); }
    void addTopSpanNow(int32_t x0, int32_t x1, const void* top, int32_t weight);
    void addTopSpans();
    void addTopGroup(size_t from, size_t to);
    void setTopShare(TopShare& share, const void* top) const;
    void forgetKnownSteps();
    const TopStep& knownStep(const void* from, const void* to) {
        for (const KnownStep& known : m_knownSteps) {
            if (known.from == from && known.to == to) {
                return known.step;
            }
        }
        return makeKnownStep(from, to);
    }
    const TopStep& makeKnownStep(const void* from, const void* to);
    void addTopSteps(const TopStep& step, const int32_t* positions, size_t rows);
    bool sameTops(size_t first, size_t other) const;
    uint32_t topSpanEnd(size_t subRow) const;
    void addTopStep(uint32_t pixel, const TopStep& step, uint32_t weight, uint32_t leftSamples);

    std::vector<PixelCell> m_cells;
    std::vector<uint64_t> m_marks;
    std::vector<uint64_t> m_crossed;  // marked pixels a step lies inside
    int32_t m_pixels = 0;
    // The last span added, whose end step waits for the next span: none
    // when the end is negative.
    CellStep m_open{};
    int32_t m_openEnd = -1;
    int m_shift = 0;
    // The row's spans of opaque tops, by sub-row, and their colours.
    std::vector<TopSpan> m_topSpans;
    TopSpan* m_topNext = nullptr;  // in m_topSpans: where the next span goes
    TopSpan* m_topLimit = nullptr;
    TopSubRow m_topSubRows[kMaxSubRows];
    uint32_t m_topSubRowCount = 0;
    int32_t m_topWeight = 0;  // of the last sub-row; 0: none yet
    TopColour m_topColour = nullptr;
    // The steps of the last two changes: along a row they mostly
    // alternate between two (into a shape and out of it).
    KnownStep m_knownSteps[2];
    size_t m_nextKnown = 0;
};

template <typename Stretch, typename Crossed>
void PixelCells::resolve(Stretch stretch, Crossed crossed) {
    addTopSpans();
    closeOpenSpan();
    PixelCoverage coverage;
    int32_t start = 0;  // of the stretch not yet painted
    for (std::size_t word = 0; word < m_marks.size(); word++) {
        for (uint64_t bits = m_marks[word]; bits; bits &= bits - 1) {
            int32_t pixel = int32_t(word * 64) + std::countr_zero(bits);
            PixelCell& cell = m_cells[std::size_t(pixel)];
            if (start < pixel) {
                stretch(start, pixel, coverage);
            }
            coverage.add(cell);
            if (m_crossed[word] & (bits & -bits)) {
                if (pixel < m_pixels) {
                    crossed(pixel, cell, coverage);
                }
                start = pixel + 1;
            } else {
                start = pixel;
            }
            cell = PixelCell{};
        }
        m_marks[word] = 0;
        m_crossed[word] = 0;
    }
    if (start < m_pixels) {
        stretch(start, m_pixels, coverage);
    }
    forgetKnownSteps();
}

[[gnu::always_inline]] inline void PixelCells::addTopStep(uint32_t pixel, const TopStep& step,
                                                          uint32_t weight, uint32_t leftSamples) {
    // `weight` sub-rows take the step in this pixel, leaving `leftSamples`
    // of their samples (each times its sub-rows) left of it.
    uint64_t bit = uint64_t(1) << (pixel & 63);
    m_marks[pixel >> 6] |= bit;
    PixelCell& cell = m_cells[pixel];
    step.addColour(cell.total, int32_t(weight));
    cell.count += step.filled * int32_t(weight);
    cell.stacks += step.name * weight;
    cell.keys += step.key * weight;
    if (leftSamples == 0) {
        return;
    }
    m_crossed[pixel >> 6] |= bit;
    step.addColour(cell.sum, -int32_t(leftSamples));
    cell.samples -= step.filled * int32_t(leftSamples);
}

// Inlined into the cluster walks: it runs for every change of a sub-row.
[[gnu::always_inline]] inline void PixelCells::addTopChangeAt(int32_t position, const void* from, const void* to,
                                                              TopColour colour, int shift) {
    m_topColour = colour;
    m_shift = shift;
    uint32_t x = uint32_t(position);
    addTopStep(x >> shift, knownStep(from, to), 1, x & ((1u << shift) - 1));
}

// Inlined into the paths that add spans: it runs for every span of a
// recorded row.
namespace pixel_cells_detail {

#if defined(__SSE2__)
inline __m128i loadLanes(const uint32_t* lanes) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}
inline void storeLanes(uint32_t* lanes, __m128i value) {
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), value);
}
#endif

// The span's share of each sample: nothing for a span without a fill.
inline CellStep stepOf(const CellSpan& span) {
    CellStep step{};
    if (!span.stack) {
        return step;
    }
    uint32_t weight = uint32_t(span.weight);
#if defined(__SSE2__)
    // The 16 × 16-bit products whole: low and high halves interleaved.
    __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(span.colour.lane));
    __m128i times = _mm_set1_epi16(int16_t(uint16_t(weight)));
    storeLanes(step.colour, _mm_unpacklo_epi16(_mm_mullo_epi16(lanes, times), _mm_mulhi_epu16(lanes, times)));
#else
    for (int k = 0; k < 4; k++) {
        step.colour[k] = span.colour.lane[k] * weight;
    }
#endif
    step.filled = int32_t(weight);
    if (span.blends) {
        // Depths are read only where every sub-row's stack blends.
        step.depth = int16_t(span.depth * int32_t(weight));
        step.blending = int16_t(weight);
    }
    step.name = uint64_t(reinterpret_cast<uintptr_t>(span.stack)) * weight;
    step.key = StackColourCache::keyOf(span.stack) * weight;
    return step;
}

// right − left, modulo each field's width.
inline CellStep stepBetween(const CellStep& left, const CellStep& right) {
    CellStep step;
#if defined(__SSE2__)
    storeLanes(step.colour, _mm_sub_epi32(loadLanes(right.colour), loadLanes(left.colour)));
#else
    for (int k = 0; k < 4; k++) {
        step.colour[k] = right.colour[k] - left.colour[k];
    }
#endif
    step.filled = right.filled - left.filled;
    step.depth = int16_t(right.depth - left.depth);
    step.blending = int16_t(right.blending - left.blending);
    step.name = right.name - left.name;
    step.key = right.key - left.key;
    return step;
}

}  // namespace pixel_cells_detail

[[gnu::always_inline]] inline void PixelCells::addStep(int32_t x, const CellStep& step) {
    // Pixels are never negative: their bits are found unsigned.
    uint32_t pixel = uint32_t(x) >> m_shift;
    uint32_t left = uint32_t(x) & ((1u << m_shift) - 1);  // samples of the pixel before the step
    uint64_t bit = uint64_t(1) << (pixel & 63);
    m_marks[pixel >> 6] |= bit;
    PixelCell& cell = m_cells[pixel];
#if defined(__SSE2__)
    __m128i colour = pixel_cells_detail::loadLanes(step.colour);
    __m128i total = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell.total));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell.total), _mm_add_epi32(total, colour));
#else
    for (int k = 0; k < 4; k++) {
        cell.total[k] += step.colour[k];
    }
#endif
    cell.count += step.filled;
    cell.stacks += step.name;
    cell.keys += step.key;
    cell.depths = int16_t(cell.depths + step.depth);
    cell.blending = int16_t(cell.blending + step.blending);
    if (left == 0) {
        return;
    }
    m_crossed[pixel >> 6] |= bit;
#if defined(__SSE2__)
    // The 32-bit lanes times `left`, modulo 2^32: even and odd lanes apart.
    __m128i times = _mm_set1_epi32(int32_t(left));
    __m128i even = _mm_mul_epu32(colour, times);
    __m128i odd = _mm_mul_epu32(_mm_srli_epi64(colour, 32), times);
    __m128i products = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(3, 1, 2, 0)),
                                          _mm_shuffle_epi32(odd, _MM_SHUFFLE(3, 1, 2, 0)));
    __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell.sum));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell.sum), _mm_sub_epi32(sum, products));
#else
    for (int k = 0; k < 4; k++) {
        cell.sum[k] -= step.colour[k] * left;
    }
#endif
    cell.samples -= step.filled * int32_t(left);
}

[[gnu::always_inline]] inline void PixelCells::addSpan(int32_t x0, int32_t x1, const CellSpan& span,
                                                       int shift) {
    CellStep step = pixel_cells_detail::stepOf(span);
    if (m_openEnd == x0) {
        addStep(x0, pixel_cells_detail::stepBetween(m_open, step));
    } else {
        closeOpenSpan();
        m_shift = shift;
        addStep(x0, step);
    }
    m_open = step;
    m_openEnd = x1;
}

inline void PixelCells::closeOpenSpan() {
    if (m_openEnd >= 0) {
        addStep(m_openEnd, pixel_cells_detail::stepBetween(m_open, CellStep{}));
        m_openEnd = -1;
    }
}

// Inlined into the flush of a span: it runs for every span of a row whose
// spans go straight into the cells.
[[gnu::always_inline]] inline void PixelCells::addTopSpan(int32_t x0, int32_t x1, const void* top,
                                                          TopColour colour, int32_t weight, int shift) {
    if (x0 == 0 || weight != m_topWeight || m_topNext == m_topLimit || x0 != m_topNext[-1].x1) {
        addTopSpanSlowly(x0, x1, top, colour, weight, shift);
        return;
    }
    *m_topNext++ = {x0, x1, top};
}
