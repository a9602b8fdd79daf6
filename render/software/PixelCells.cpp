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

void PixelCells::forgetKnownSteps() {
    for (KnownStep& known : m_knownSteps) {
        known.from = known.to = nullptr;  // no change is from a top to itself
    }
}

const PixelCells::TopStep& PixelCells::makeKnownStep(const void* from, const void* to) {
    TopShare left, right;
    setTopShare(left, from);
    setTopShare(right, to);
    KnownStep& slot = m_knownSteps[m_nextKnown];
    m_nextKnown ^= 1;
    slot = {from, to, TopStep(left, right)};
    return slot.step;
}

// Each pixel the step lies in takes it once, for all the sub-rows whose
// step lies there.
void PixelCells::addTopSteps(const TopStep& step, const int32_t* positions, size_t rows) {
    const uint32_t shift = uint32_t(m_shift), mask = (1u << shift) - 1;
    uint32_t x = uint32_t(positions[0]);
    uint32_t pixel = x >> shift, weight = 1, leftSamples = x & mask;
    for (size_t row = 1; row < rows; row++) {
        x = uint32_t(positions[row]);
        if ((x >> shift) != pixel) {
            addTopStep(pixel, step, weight, leftSamples);
            pixel = x >> shift;
            weight = leftSamples = 0;
        }
        weight++;
        leftSamples += x & mask;
    }
    addTopStep(pixel, step, weight, leftSamples);
}

void PixelCells::addTopChange(const int32_t* positions, int32_t rows, const void* from, const void* to,
                              TopColour colour, int shift) {
    m_topColour = colour;
    m_shift = shift;
    const TopStep& step = knownStep(from, to);
#if defined(__SSE2__)
    // Mostly the change lies in one pixel on every sub-row: it takes the
    // step once, for the samples left of it summed.
    const __m128i pixelShift = _mm_cvtsi32_si128(shift);
    const __m128i pixel = _mm_set1_epi32(positions[0] >> shift);
    const __m128i sampleMask = _mm_set1_epi32((1 << shift) - 1), rowCount = _mm_set1_epi32(rows);
    __m128i apart = _mm_setzero_si128(), samples = _mm_setzero_si128();
    auto addFour = [&](int32_t k, __m128i in) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(positions + k));
        apart = _mm_or_si128(apart, _mm_andnot_si128(_mm_cmpeq_epi32(_mm_srl_epi32(x, pixelShift), pixel), in));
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
        addTopStep(uint32_t(positions[0]) >> shift, step, uint32_t(rows), uint32_t(_mm_cvtsi128_si32(samples)));
        return;
    }
#endif
    addTopSteps(step, positions, size_t(rows));
}
