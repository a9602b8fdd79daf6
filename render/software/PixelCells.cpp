#include "render/software/PixelCells.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

#include "render/software/StackColourCache.h"

const void* PixelCoverage::commonStack() const {
    // When every sub-row sees one stack, the sum of names is that name
    // times the sub-rows; the mixed names, summed the same way, confirm it.
    uint64_t n = uint64_t(count);
    if (n == 0) {
        return nullptr;
    }
    uint64_t name;
    if ((n & (n - 1)) == 0) {
        // The usual count, the anti-aliasing factor: shifts, not divisions.
        if (stacks & (n - 1)) {
            return nullptr;
        }
        name = stacks >> std::countr_zero(n);
    } else {
        if (stacks % n != 0) {
            return nullptr;
        }
        name = stacks / n;
    }
    const void* stack = reinterpret_cast<const void*>(uintptr_t(name));
    return keys == n * StackColourCache::keyOf(stack) ? stack : nullptr;
}

bool PixelCells::reserve(int32_t pixels) {
    m_pixels = pixels;
    m_openEnd = -1;
    m_topNext = m_topSpans.data();
    m_topSubRowCount = 0;
    m_topWeight = 0;
    size_t words = size_t(pixels) / 64 + 1;
    if (m_cells.size() >= size_t(pixels) + 1 && m_marks.size() == words) {
        return true;
    }
    try {
        m_cells.assign(size_t(pixels) + 1, PixelCell{});
        m_marks.assign(words, 0);
        m_crossed.assign(words, 0);
    } catch (const std::bad_alloc&) {
        m_cells.clear();
        m_marks.clear();
        m_crossed.clear();
        m_pixels = 0;
        return false;
    }
    return true;
}

struct PixelCells::TopShare {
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
struct PixelCells::TopStep {
#if defined(__SSE2__)
    __m128i colour;
#else
    int32_t colour[4];
#endif
    int32_t filled;
    uint64_t name;
    uint64_t key;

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

void PixelCells::addTopSpanSlowly(int32_t x0, int32_t x1, const void* top, TopColour colour, int32_t weight,
                                  int shift) {
    // The first span of a sub-row, a span apart from the one before, or no
    // room left for it.
    m_topColour = colour;
    m_shift = shift;
    if (m_topLimit - m_topNext < 2) {
        size_t used = topSpanCount();
        try {
            m_topSpans.resize(std::max<size_t>(256, 2 * m_topSpans.size()));
        } catch (const std::bad_alloc&) {
            addTopSpanNow(x0, x1, top, weight);
            return;
        }
        m_topNext = m_topSpans.data() + used;
        m_topLimit = m_topSpans.data() + m_topSpans.size();
    }
    if (x0 == 0 || weight != m_topWeight) {
        if (m_topSubRowCount == kMaxSubRows) {
            addTopSpanNow(x0, x1, top, weight);
            return;
        }
        m_topSubRows[m_topSubRowCount++] = {topSpanCount(), weight};
        m_topWeight = weight;
    } else if (x0 != m_topNext[-1].x1) {
        // What lies between has no fill.
        int32_t end = m_topNext[-1].x1;
        *m_topNext++ = {end, x0, nullptr};
    }
    *m_topNext++ = {x0, x1, top};
}

void PixelCells::addTopSpanNow(int32_t x0, int32_t x1, const void* top, int32_t weight) {
    // Without room to keep the span, it adds its steps at once.
    addSpan(x0, x1, CellSpan{top, top ? m_topColour(top) : SpanPixel{}, weight, top ? 1 : 0, false}, m_shift);
}

uint32_t PixelCells::topSpanEnd(size_t subRow) const {
    return subRow + 1 < m_topSubRowCount ? m_topSubRows[subRow + 1].first : topSpanCount();
}

bool PixelCells::sameTops(size_t first, size_t other) const {
    const TopSpan* a = m_topSpans.data() + m_topSubRows[first].first;
    const TopSpan* b = m_topSpans.data() + m_topSubRows[other].first;
    uint32_t count = topSpanEnd(first) - m_topSubRows[first].first;
    if (topSpanEnd(other) - m_topSubRows[other].first != count) {
        return false;
    }
    // Sub-rows of one pixel row mostly meet the same tops: four compared
    // a branch.
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uintptr_t differ = (uintptr_t(a[i].top) ^ uintptr_t(b[i].top)) |
                           (uintptr_t(a[i + 1].top) ^ uintptr_t(b[i + 1].top)) |
                           (uintptr_t(a[i + 2].top) ^ uintptr_t(b[i + 2].top)) |
                           (uintptr_t(a[i + 3].top) ^ uintptr_t(b[i + 3].top));
        if (differ) {
            return false;
        }
    }
    for (; i < count; i++) {
        if (a[i].top != b[i].top) {
            return false;
        }
    }
    return true;
}

void PixelCells::addTopSpans() {
    for (size_t from = 0; from < m_topSubRowCount;) {
        size_t to = from + 1;
        while (to < m_topSubRowCount && sameTops(from, to)) {
            to++;
        }
        addTopGroup(from, to);
        from = to;
    }
    m_topNext = m_topSpans.data();
    m_topSubRowCount = 0;
    m_topWeight = 0;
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

void PixelCells::setTopShare(TopShare& share, const void* top) const {
    // Field by field: a share built whole and copied in is stored in
    // pieces and loaded back in wider ones, which waits on the stores.
    if (!top) {
        share.colour = SpanPixel{};
        share.filled = 0;
        share.name = share.key = 0;
        return;
    }
    share.colour = m_topColour(top);
    share.filled = 1;
    share.name = uint64_t(reinterpret_cast<uintptr_t>(top));
    share.key = StackColourCache::keyOf(top);
}

// The shares of the tops of the last two steps. Tops alternate along a row
// (the ground, a shape, the ground again): the share of the top two steps
// back is mostly the one needed.
struct PixelCells::RecentShares {
    TopShare shares[2] = {{SpanPixel{}, 0, 0, 0}, {SpanPixel{}, 0, 0, 0}};
    const void* tops[2] = {nullptr, nullptr};

    const TopShare& of(const PixelCells& cells, const void* top, size_t step) {
        TopShare& share = shares[step & 1];
        if (tops[step & 1] != top) {
            tops[step & 1] = top;
            cells.setTopShare(share, top);
        }
        return share;
    }
};

// Each pixel a step from `left` to `right` lies in takes it once, for all
// the sub-rows whose step lies there: sub-row k's at position(k), for
// weight(k) sub-rows.
template <typename Position, typename Weight>
[[gnu::always_inline]] inline void PixelCells::addTopSteps(const TopShare& left, const TopShare& right,
                                                           size_t rows, Position position, Weight weight) {
    const TopStep step(left, right);
    uint32_t shift = uint32_t(m_shift), mask = (1u << shift) - 1;
    uint32_t pixel = 0, weights = 0, leftSamples = 0;
    for (size_t row = 0; row < rows; row++) {
        uint32_t x = uint32_t(position(row));
        if ((x >> shift) != pixel && weights > 0) {
            addTopStep(pixel, step, weights, leftSamples);
            weights = leftSamples = 0;
        }
        pixel = x >> shift;
        weights += weight(row);
        leftSamples += weight(row) * (x & mask);
    }
    addTopStep(pixel, step, weights, leftSamples);
}

void PixelCells::addTopGroup(size_t from, size_t to) {
    // The group's sub-rows follow one another, each `count` spans long:
    // span j of sub-row r lies count · r spans after span j of the first.
    uint32_t count = topSpanEnd(from) - m_topSubRows[from].first;
    const TopSpan* first = m_topSpans.data() + m_topSubRows[from].first;
    size_t rows = to - from;
    uint32_t weights[kMaxSubRows] = {};
    bool unitWeights = true;  // as where edges move, every sub-row apart
    for (size_t row = 0; row < rows; row++) {
        weights[row] = uint32_t(m_topSubRows[from + row].weight);
        unitWeights = unitWeights && weights[row] == 1;
    }
    RecentShares recent;
    auto shareOf = [&](const void* top, size_t step) -> const TopShare& { return recent.of(*this, top, step); };
    // Each pixel a step lies in takes it once, for all the sub-rows whose
    // step lies there.
    uint32_t shift = uint32_t(m_shift), mask = (1u << shift) - 1;
    auto addSteps = [&](const TopShare& left, const TopShare& right, const TopSpan* span,
                        int32_t TopSpan::*end, auto unit) {
        const TopStep step(left, right);
        // Locals, which stores to the cells cannot change.
        const size_t stride = count, last = rows;
        const uint32_t by = shift, below = mask;
        uint32_t x = uint32_t(span->*end);
        uint32_t pixel = x >> by, weight = weights[0], leftSamples = weights[0] * (x & below);
        for (size_t row = 1; row < last; row++) {
            span += stride;
            x = uint32_t(span->*end);
            if ((x >> by) != pixel) {
                addTopStep(pixel, step, weight, leftSamples);
                pixel = x >> by;
                weight = leftSamples = 0;
            }
            if constexpr (unit) {
                weight++;
                leftSamples += x & below;
            } else {
                weight += weights[row];
                leftSamples += weights[row] * (x & below);
            }
        }
        addTopStep(pixel, step, weight, leftSamples);
    };
    auto addAllSteps = [&](auto unit) {
        // Step j lies at the start of span j, the last one at the end of
        // the last span.
        const TopShare* left = &shareOf(nullptr, 1);
        for (uint32_t j = 0; j < count; j++) {
            const TopShare& right = shareOf(first[j].top, j);
            addSteps(*left, right, first + j, &TopSpan::x0, unit);
            left = &right;
        }
        addSteps(*left, TopShare{SpanPixel{}, 0, 0, 0}, first + count - 1, &TopSpan::x1, unit);
    };
    if (unitWeights) {
        addAllSteps(std::true_type{});
    } else {
        addAllSteps(std::false_type{});
    }
}

void PixelCells::addAlikeTopRows(const int32_t* ends, size_t stride, const void* const* tops, size_t count,
                                 int32_t rows, TopColour colour, int shift) {
    m_topColour = colour;
    m_shift = shift;
    auto one = [](size_t) { return 1u; };
    RecentShares recent;
    auto shareOf = [&](const void* top, size_t step) -> const TopShare& { return recent.of(*this, top, step); };
    const TopShare* left = &recent.shares[1];
    for (size_t i = 0; i <= count; i++) {
        const TopShare& right = shareOf(i < count ? tops[i] : nullptr, i);
        if (i == 0) {
            addTopStep(0, TopStep(*left, right), uint32_t(rows), 0);  // every first span starts at 0
            left = &right;
            continue;
        }
        const int32_t* starts = ends + (i - 1) * stride;
#if defined(__SSE2__)
        // Mostly the step lies in one pixel on every sub-row: it takes it
        // once, for the samples left of it summed.
        const __m128i pixelShift = _mm_cvtsi32_si128(shift);
        const __m128i pixel = _mm_set1_epi32(starts[0] >> shift);
        const __m128i sampleMask = _mm_set1_epi32((1 << shift) - 1), rowCount = _mm_set1_epi32(rows);
        __m128i apart = _mm_setzero_si128(), samples = _mm_setzero_si128();
        auto addFour = [&](int32_t k, __m128i in) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + k));
            apart = _mm_or_si128(apart,
                                 _mm_andnot_si128(_mm_cmpeq_epi32(_mm_srl_epi32(x, pixelShift), pixel), in));
            samples = _mm_add_epi32(samples, _mm_and_si128(in, _mm_and_si128(x, sampleMask)));
        };
        int32_t k = 0;
        for (; k + 4 <= rows; k += 4) {
            addFour(k, _mm_set1_epi32(-1));
        }
        if (k < rows) {
            addFour(k, _mm_cmplt_epi32(_mm_setr_epi32(k, k + 1, k + 2, k + 3), rowCount));
        }
        if (_mm_movemask_epi8(apart) == 0) {
            samples = _mm_add_epi32(samples, _mm_shuffle_epi32(samples, _MM_SHUFFLE(1, 0, 3, 2)));
            samples = _mm_add_epi32(samples, _mm_shuffle_epi32(samples, _MM_SHUFFLE(2, 3, 0, 1)));
            addTopStep(uint32_t(starts[0]) >> shift, TopStep(*left, right), uint32_t(rows),
                       uint32_t(_mm_cvtsi128_si32(samples)));
            left = &right;
            continue;
        }
#endif
        addTopSteps(
            *left, right, size_t(rows), [starts](size_t row) { return starts[row]; }, one);
        left = &right;
    }
}
