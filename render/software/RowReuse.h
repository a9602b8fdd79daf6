// RowReuse: what the rasterizer keeps of the pixel row it resolved last
// from recorded spans, so that the row below copies the pixels both rows
// cover alike instead of resolving them again. Where every sub-row of two
// rows crosses a pixel with the same spans (same ends, same stack), the
// pixel's samples are the same, and so are its bytes when they came from
// the spans alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One recorded span as the comparison sees it: where it ends (sub-pixels)
// and what names its stack (the top, and the stack's key, 0 for a top
// alone or no fill). Spans of one sub-row follow each other from the
// clip's left edge; right of the last one nothing is painted.
struct SpanKey {
    int32_t x;
    const void* top;
    uint64_t key;
};

// A bit per pixel of the row, the clip's first pixel at bit 0.
class PixelMask {
public:
    void resize(int32_t pixels);
    void fill(bool value);
    void assign(const PixelMask& other) {
        m_words = other.m_words;
        m_pixels = other.m_pixels;
    }
    void intersect(const PixelMask& other);
    void setRange(int32_t from, int32_t to);
    bool test(int32_t pixel) const { return (m_words[size_t(pixel) >> 6] >> (pixel & 63)) & 1; }
    // Whether every pixel of [from, to) is set.
    bool allSet(int32_t from, int32_t to) const {
        if ((from >> 6) == ((to - 1) >> 6)) {
            // Within one word, as most spans are.
            uint64_t bits = (~uint64_t(0) >> (63 - ((to - 1) & 63))) & (~uint64_t(0) << (from & 63));
            return from < to && (m_words[size_t(from) >> 6] & bits) == bits;
        }
        return from < to && runEnd(from, to, true) >= to;
    }
    // The end of the run of set pixels from `pixel` (of clear ones with
    // `set` false), at most `limit`.
    int32_t runEnd(int32_t pixel, int32_t limit, bool set) const;
    int32_t pixels() const { return m_pixels; }

    // Keeps set only the pixels that lie wholly inside the stretches of
    // sub-pixels it is given, left to right, on a grid of 1 << shift
    // sub-pixels a pixel, bit 0 at pixel `firstPixel`.
    class Keeper {
    public:
        Keeper(PixelMask& mask, int32_t firstPixel, int shift)
            : m_mask(mask), m_firstPixel(firstPixel), m_shift(shift) {}
        void keep(int32_t from, int32_t to);
        // The next stretch does not continue the last one, even where it
        // starts at its end.
        void part();
        // Clears the pixels after the last stretch.
        void finish();

    private:
        void close();

        PixelMask& m_mask;
        int32_t m_firstPixel;
        int m_shift;
        int32_t m_decided = 0;  // pixels before this are decided
        int32_t m_from = 0, m_to = 0;
        bool m_open = false;  // [m_from, m_to) is open
    };

    // Keeps set only the pixels that the sub-rows `a` and `b` (each a list
    // of spans from sub-pixel `start`) cover alike: the same stack on every
    // sub-pixel, and the same span ends inside the pixel.
    void keepCoveredAlike(const SpanKey* a, size_t countA, const SpanKey* b, size_t countB, int32_t start,
                          int32_t firstPixel, int shift);

private:
    void clearRange(int32_t from, int32_t to);

    std::vector<uint64_t> m_words;
    int32_t m_pixels = 0;
};

// The row resolved last: the spans of its last sub-rows and the pixels
// whose bytes came from its spans alone with every sub-row alike there.
struct KeptRow {
    static constexpr int32_t kNone = INT32_MIN;

    int32_t pixelRow = kNone;
    std::vector<SpanKey> spans;
    PixelMask reusable;

    void forget() { pixelRow = kNone; }
    bool isAbove(int32_t row) const { return pixelRow != kNone && pixelRow + 1 == row; }
};
