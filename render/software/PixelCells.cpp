#include "render/software/PixelCells.h"

#include <cstring>
#include <new>

#include "render/software/StackColourCache.h"

RColor* PixelCoverage::commonTop() const {
    // When every sub-row sees one fill, the address sum is that address
    // times the sub-rows; the keys, summed the same way, confirm it.
    uint64_t n = uint64_t(count);
    if (n == 0 || tops % n != 0) {
        return nullptr;
    }
    RColor* top = reinterpret_cast<RColor*>(uintptr_t(tops / n));
    return keys == n * StackColourCache::keyOf(top) ? top : nullptr;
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
    } catch (const std::bad_alloc&) {
        m_cells.clear();
        m_marks.clear();
        m_pixels = 0;
        return false;
    }
    return true;
}

PixelCell& PixelCells::touch(int32_t pixel) {
    m_marks[size_t(pixel) / 64] |= uint64_t(1) << (pixel % 64);
    return m_cells[size_t(pixel)];
}

void PixelCells::addSpan(int32_t x0, int32_t x1, RColor* top, SpanPixel colour, int32_t weight, int shift) {
    int32_t mask = (1 << shift) - 1;
    int32_t left = x0 >> shift, right = x1 >> shift;
    uint32_t lanes[4] = {colour.lane[0], colour.lane[1], colour.lane[2], colour.lane[3]};
    auto addSamples = [&](int32_t pixel, int32_t width) {
        PixelCell& cell = touch(pixel);
        cell.crossed = true;
        if (top) {
            uint32_t samples = uint32_t(weight * width);
            uint32_t sum[4];
            std::memcpy(sum, cell.sum, sizeof sum);
            for (int k = 0; k < 4; k++) {
                sum[k] += lanes[k] * samples;
            }
            std::memcpy(cell.sum, sum, sizeof sum);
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
    if (!top || first >= right) {
        return;
    }
    uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(top));
    uint64_t key = StackColourCache::keyOf(top);
    PixelCell& from = touch(first);
    PixelCell& to = touch(right);
    from.count += weight;
    to.count -= weight;
    for (int k = 0; k < 4; k++) {
        from.total[k] += colour.lane[k] * uint32_t(weight);
        to.total[k] -= colour.lane[k] * uint32_t(weight);
    }
    from.tops += address * uint64_t(weight);
    to.tops -= address * uint64_t(weight);
    from.keys += key * uint64_t(weight);
    to.keys -= key * uint64_t(weight);
}
