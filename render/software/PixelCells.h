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
