#include "render/software/PixelCells.h"

#include <bit>
#include <cstring>
#include <new>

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
