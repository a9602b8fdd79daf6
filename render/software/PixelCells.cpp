#include "render/software/PixelCells.h"

#include <cstring>
#include <new>

#include "render/software/StackColourCache.h"

const void* PixelCoverage::commonStack() const {
    // When every sub-row sees one stack, the sum of names is that name
    // times the sub-rows; the mixed names, summed the same way, confirm it.
    uint64_t n = uint64_t(count);
    if (n == 0 || stacks % n != 0) {
        return nullptr;
    }
    const void* stack = reinterpret_cast<const void*>(uintptr_t(stacks / n));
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

PixelCell& PixelCells::touch(int32_t pixel) {
    m_marks[size_t(pixel) / 64] |= uint64_t(1) << (pixel % 64);
    return m_cells[size_t(pixel)];
}

void PixelCells::addSpan(int32_t x0, int32_t x1, const CellSpan& span, int shift) {
    int32_t weight = span.weight;
    int32_t mask = (1 << shift) - 1;
    int32_t left = x0 >> shift, right = x1 >> shift;
    uint32_t lanes[4] = {span.colour.lane[0], span.colour.lane[1], span.colour.lane[2], span.colour.lane[3]};
    auto addSamples = [&](int32_t pixel, int32_t width) {
        PixelCell& cell = touch(pixel);
        m_crossed[size_t(pixel) / 64] |= uint64_t(1) << (pixel % 64);
        if (span.stack) {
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
    if (!span.stack || first >= right) {
        return;
    }
    uint64_t name = uint64_t(reinterpret_cast<uintptr_t>(span.stack));
    uint64_t key = StackColourCache::keyOf(span.stack);
    PixelCell& from = touch(first);
    PixelCell& to = touch(right);
    from.count += weight;
    to.count -= weight;
    uint32_t fromTotal[4], toTotal[4];
    std::memcpy(fromTotal, from.total, sizeof fromTotal);
    std::memcpy(toTotal, to.total, sizeof toTotal);
    for (int k = 0; k < 4; k++) {
        fromTotal[k] += lanes[k] * uint32_t(weight);
        toTotal[k] -= lanes[k] * uint32_t(weight);
    }
    std::memcpy(from.total, fromTotal, sizeof fromTotal);
    std::memcpy(to.total, toTotal, sizeof toTotal);
    from.stacks += name * uint64_t(weight);
    to.stacks -= name * uint64_t(weight);
    from.keys += key * uint64_t(weight);
    to.keys -= key * uint64_t(weight);
    from.depths = int16_t(from.depths + span.depth * weight);
    to.depths = int16_t(to.depths - span.depth * weight);
    if (span.blends) {
        from.blending = int16_t(from.blending + weight);
        to.blending = int16_t(to.blending - weight);
    }
}
