#include "render/software/PixelCells.h"

#include <bit>
#include <cstring>
#include <new>

#include "render/software/StackColourCache.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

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

}  // namespace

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

void PixelCells::addSpan(int32_t x0, int32_t x1, const CellSpan& span, int shift) {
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
            addLaneProducts(cell.sum, span.colour, samples);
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
    addLaneProducts(from.total, span.colour, uint32_t(weight));
    addLaneProducts(to.total, span.colour, uint32_t(weight), true);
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
