// PixelCells: one pixel row's coverage, gathered from the spans of its
// sub-rows without splitting the row into runs. A pixel that some span end
// crosses keeps the sum of its samples' colours; a stretch of pixels that
// every sub-row's span covers whole keeps its sums as differences at the
// stretch's ends, so that a left-to-right pass turns them into the sums of
// each pixel between the marked ones. Marks say which pixels hold
// something, so the pass visits those and the stretches between them only.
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
    uint32_t sum[4];    // crossed pixel: its samples' colours, summed
    int32_t samples;    // crossed pixel: the samples with a fill
    int32_t count;      // from here on: the sub-rows whose stack covers whole pixels
    uint32_t total[4];  // from here on: their colours, each times its sub-rows
    uint64_t stacks;    // from here on: the stacks' names, each times its sub-rows
    uint64_t keys;      // from here on: the names mixed, each times its sub-rows
    int16_t depths;     // from here on: the depths of stacks that blend, each times its sub-rows
    int16_t blending;   // from here on: the sub-rows whose stack blends
};
static_assert(sizeof(PixelCell) == 64, "a cell is one cache line");

// The running state of the pass: the sub-rows that cover the current pixel
// whole, and what they see.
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

class PixelCells {
public:
    // Room for `pixels` pixels and the end past them; false when memory
    // runs out.
    bool reserve(int32_t pixels);

    // Adds a span [x0, x1) of sub-pixels (relative to the row's first pixel
    // and within it), on a grid of 1 << shift.
    void addSpan(int32_t x0, int32_t x1, const CellSpan& span, int shift);

    // Calls stretch(from, to, coverage) for every stretch of uncrossed
    // pixels, crossed(pixel, cell, coverage) for every crossed one, left to
    // right, and empties the cells for the next row.
    template <typename Stretch, typename Crossed>
    void resolve(Stretch stretch, Crossed crossed);

private:
    std::vector<PixelCell> m_cells;
    std::vector<uint64_t> m_marks;
    std::vector<uint64_t> m_crossed;  // marked pixels a span end lies inside
    int32_t m_pixels = 0;
};

template <typename Stretch, typename Crossed>
void PixelCells::resolve(Stretch stretch, Crossed crossed) {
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
}

// Inlined into the paths that add spans: it runs for every span of a
// recorded row.
namespace pixel_cells_detail {

// sums[k] += colour.lane[k] · factor (factor below 65536), or −= with
// `subtract`, in 32-bit unsigned arithmetic.
inline void addLaneProducts(uint32_t* sums, const SpanPixel& colour, uint32_t factor, bool subtract = false) {
#if defined(__SSE2__)
    // The 16 × 16-bit products whole: low and high halves interleaved.
    __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(colour.lane));
    __m128i times = _mm_set1_epi16(int16_t(uint16_t(factor)));
    __m128i products = _mm_unpacklo_epi16(_mm_mullo_epi16(lanes, times), _mm_mulhi_epu16(lanes, times));
    __m128i total = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums));
    total = subtract ? _mm_sub_epi32(total, products) : _mm_add_epi32(total, products);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), total);
#else
    for (int k = 0; k < 4; k++) {
        uint32_t product = colour.lane[k] * factor;
        sums[k] = subtract ? sums[k] - product : sums[k] + product;
    }
#endif
}

}  // namespace pixel_cells_detail

[[gnu::always_inline]] inline void PixelCells::addSpan(int32_t x0, int32_t x1, const CellSpan& span,
                                                       int shift) {
    int32_t weight = span.weight;
    int32_t mask = (1 << shift) - 1;
    int32_t left = x0 >> shift, right = x1 >> shift;
    // The arrays' addresses held apart from the stores into them.
    PixelCell* cells = m_cells.data();
    uint64_t* marks = m_marks.data();
    uint64_t* crossed = m_crossed.data();
    // Pixels are never negative: their bits are found unsigned.
    auto touchCell = [&](int32_t pixel) -> PixelCell& {
        marks[uint32_t(pixel) >> 6] |= uint64_t(1) << (uint32_t(pixel) & 63);
        return cells[uint32_t(pixel)];
    };
    auto addSamples = [&](int32_t pixel, int32_t width) {
        PixelCell& cell = touchCell(pixel);
        crossed[uint32_t(pixel) >> 6] |= uint64_t(1) << (uint32_t(pixel) & 63);
        if (span.stack) {
            // At most AA · AA: the product fits the lanes' multiply.
            uint32_t samples = uint32_t(weight * width);
            pixel_cells_detail::addLaneProducts(cell.sum, span.colour, samples);
            cell.samples += int32_t(samples);
        }
    };
    if (left == right) {
        addSamples(left, x1 - x0);
        return;
    }
    int32_t first = left;  // the first pixel the span covers whole
    if (x0 & mask) {
        addSamples(left, (1 << shift) - (x0 & mask));
        first++;
    }
    if (x1 & mask) {
        addSamples(right, x1 & mask);
    }
    if (!span.stack) {
        // No samples, but ends on pixel edges part the pixels painted on
        // either side, as they part runs: a stretch painted in two calls
        // dithers as two.
        if (!(x0 & mask)) {
            touchCell(left);
        }
        if (!(x1 & mask)) {
            touchCell(right);
        }
        return;
    }
    if (first >= right) {
        return;
    }
    uint64_t name = uint64_t(reinterpret_cast<uintptr_t>(span.stack));
    uint64_t key = StackColourCache::keyOf(span.stack);
    PixelCell& from = touchCell(first);
    PixelCell& to = touchCell(right);
    from.count += weight;
    to.count -= weight;
    pixel_cells_detail::addLaneProducts(from.total, span.colour, uint32_t(weight));
    pixel_cells_detail::addLaneProducts(to.total, span.colour, uint32_t(weight), true);
    from.stacks += name * uint64_t(weight);
    to.stacks -= name * uint64_t(weight);
    from.keys += key * uint64_t(weight);
    to.keys -= key * uint64_t(weight);
    if (span.blends) {
        // Depths are read only where every sub-row's stack blends.
        from.depths = int16_t(from.depths + span.depth * weight);
        to.depths = int16_t(to.depths - span.depth * weight);
        from.blending = int16_t(from.blending + weight);
        to.blending = int16_t(to.blending - weight);
    }
}
