#include "render/software/RowReuse.h"

#include <algorithm>
#include <bit>

namespace {

uint64_t bitsFrom(int32_t bit) {
    return ~uint64_t(0) << (bit & 63);
}

// The bits of pixels [from, to) within from's word (to at most its end).
uint64_t wordBits(int32_t from, int32_t to) {
    uint64_t below = (to & 63) ? ~bitsFrom(to) : ~uint64_t(0);
    return bitsFrom(from) & below;
}

}  // namespace

void PixelMask::resize(int32_t pixels) {
    m_pixels = std::max(pixels, 0);
    m_words.assign(size_t(m_pixels) / 64 + 1, 0);
}

void PixelMask::fill(bool value) {
    std::fill(m_words.begin(), m_words.end(), value ? ~uint64_t(0) : 0);
    if (value) {
        // Bits past the last pixel stay clear: runs end there.
        m_words.back() &= ~bitsFrom(m_pixels);
    }
}

void PixelMask::intersect(const PixelMask& other) {
    for (size_t i = 0; i < m_words.size() && i < other.m_words.size(); i++) {
        m_words[i] &= other.m_words[i];
    }
}

void PixelMask::setRange(int32_t from, int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, m_pixels);
    for (int32_t p = from; p < to;) {
        int32_t wordEnd = std::min((p | 63) + 1, to);
        m_words[size_t(p) >> 6] |= wordBits(p, wordEnd);
        p = wordEnd;
    }
}

void PixelMask::clearRange(int32_t from, int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, m_pixels);
    for (int32_t p = from; p < to;) {
        int32_t wordEnd = std::min((p | 63) + 1, to);
        m_words[size_t(p) >> 6] &= ~wordBits(p, wordEnd);
        p = wordEnd;
    }
}

int32_t PixelMask::runEnd(int32_t pixel, int32_t limit, bool set) const {
    limit = std::min(limit, m_pixels);
    while (pixel < limit) {
        uint64_t word = m_words[size_t(pixel) >> 6];
        if (!set) {
            word = ~word;
        }
        uint64_t rest = ~(word >> (pixel & 63));
        if (rest == 0) {
            pixel = (pixel | 63) + 1;  // the word is set up to its end
            continue;
        }
        int32_t end = pixel + std::countr_zero(rest);
        if (end < ((pixel | 63) + 1)) {
            return std::min(end, limit);
        }
        pixel = (pixel | 63) + 1;
    }
    return limit;
}

void PixelMask::Keeper::keep(int32_t from, int32_t to) {
    if (from >= to) {
        return;
    }
    if (m_open && from == m_to) {
        m_to = to;
        return;
    }
    close();
    m_from = from;
    m_to = to;
    m_open = true;
}

void PixelMask::Keeper::close() {
    if (!m_open) {
        return;
    }
    m_open = false;
    int64_t first = -((-int64_t(m_from)) >> m_shift) - m_firstPixel;
    int64_t last = (int64_t(m_to) >> m_shift) - m_firstPixel;
    if (first < last) {
        int32_t pixels = m_mask.m_pixels;
        m_mask.clearRange(m_decided, int32_t(std::clamp<int64_t>(first, 0, pixels)));
        m_decided = std::max(m_decided, int32_t(std::clamp<int64_t>(last, 0, pixels)));
    }
}

void PixelMask::Keeper::part() {
    close();
}

void PixelMask::Keeper::finish() {
    close();
    m_mask.clearRange(m_decided, m_mask.m_pixels);
    m_decided = m_mask.m_pixels;
}

void PixelMask::keepCoveredAlike(const SpanKey* a, size_t countA, const SpanKey* b, size_t countB,
                                 int32_t start, int32_t firstPixel, int shift) {
    // The two lists are cut at every end of either: a piece is alike where
    // both name one stack. An end that only one list has marks its pixel
    // crossed in one row and not the other, which paints it otherwise: the
    // stretches alike are parted there, and only a pixel edge keeps both
    // sides. Past a list's last span nothing is painted.
    constexpr int32_t kFar = INT32_MAX / 2;
    const SpanKey nothing{kFar, nullptr, 0};
    Keeper keeper(*this, firstPixel, shift);
    size_t i = 0, j = 0;
    int32_t at = start;
    while (i < countA || j < countB) {
        const SpanKey& spanA = i < countA ? a[i] : nothing;
        const SpanKey& spanB = j < countB ? b[j] : nothing;
        int32_t end = std::min(spanA.x, spanB.x);
        if (end > at && spanA.top == spanB.top && spanA.key == spanB.key) {
            keeper.keep(at, end);
        }
        if (spanA.x != spanB.x) {
            keeper.part();
        }
        at = std::max(at, end);
        i += i < countA && spanA.x == end;
        j += j < countB && spanB.x == end;
    }
    keeper.keep(at, kFar);
    keeper.finish();
}
