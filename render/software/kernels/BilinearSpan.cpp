#include "render/software/kernels/BilinearSpan.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "render/software/SpanPixel.h"
#include "render/software/kernels/BilinearRowWide.h"
#include "render/software/kernels/BilinearWeights.h"
#include "render/software/kernels/BilinearWindowWide.h"
#include "render/software/kernels/FourPositions.h"
#include "render/software/kernels/WideKernels.h"
#include "render/software/kernels/BitmapSource.h"

namespace {

// The four neighbours of the pixel at 16.16 (x, y), as the record places
// them.
struct Footprint {
    const uint8_t* pixel;
    const uint8_t* below;
    int32_t rightBytes;  // from a pixel to its right neighbour
};

Footprint footprintAt(const BilinearSpanRecord& r, uint32_t x, uint32_t y) {
    uint32_t column = x >> 16;
    uint32_t row = y >> 16;
    const uint8_t* pixel = r.pixels + int64_t(row) * r.rowBytes + 4 * int64_t(column);
    return {pixel, pixel + (row == r.lastRow ? r.lastRowStep : r.rowBytes),
            4 * (column == r.lastColumn ? r.lastColumnStep : 1)};
}

uint32_t samplePixel(const BilinearSpanRecord& r, uint32_t x, uint32_t y) {
    Footprint f = footprintAt(r, x, y);
    BilinearWeights w = BilinearWeights::of((x >> 8) & 255, (y >> 8) & 255);
    return blendBilinear(loadPixel32(f.pixel), loadPixel32(f.pixel + f.rightBytes), loadPixel32(f.below),
                         loadPixel32(f.below + f.rightBytes), w);
}

void storeWide(void* destination, int32_t index, uint32_t pixel) {
    static_cast<SpanPixel*>(destination)[index] = SpanPixel::fromArgb(pixel);
}

void storePacked(void* destination, int32_t index, uint32_t pixel) {
    static_cast<uint32_t*>(destination)[index] = pixel;
}

#if defined(__SSE2__)

// A pixel and its right neighbour in the low 64 bits.
__m128i loadPair(const uint8_t* pixel, int32_t rightBytes) {
    if (rightBytes == 4) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel));
    }
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(loadPixel32(pixel))),
                              _mm_cvtsi32_si128(int32_t(loadPixel32(pixel + rightBytes))));
}

// The 8-bit fraction of four 16.16 positions, in both 16-bit halves of each
// lane.
__m128i spreadFractions(__m128i positions) {
    // Shifts and masks, which keep the shuffle unit free for the loads.
    __m128i f = _mm_and_si128(_mm_srli_epi32(positions, 8), _mm_set1_epi32(255));
    return _mm_or_si128(f, _mm_slli_epi32(f, 16));
}

// The four weights of four pixels, in 16-bit lanes. With P = fx · fy,
// L = P >> 8 and C = (P + 255) >> 8: w00 = 256 - fx - fy + L, w10 = fx - C,
// w01 = fy - C, which are (ix · iy) >> 8, (fx · iy) >> 8 and (ix · fy) >> 8
// exactly, and w11 = 2C - L, the rest of 256. `rest` is 256 - fy.
struct FourWeights {
    __m128i w00, w10, w01, w11;

    [[gnu::always_inline]] FourWeights(__m128i fx, __m128i fy, __m128i rest) {
        __m128i product = _mm_mullo_epi16(fx, fy);
        __m128i low = _mm_srli_epi16(product, 8);
        __m128i carried = _mm_srli_epi16(_mm_add_epi16(product, _mm_set1_epi16(255)), 8);
        w00 = _mm_add_epi16(_mm_sub_epi16(rest, fx), low);
        w10 = _mm_sub_epi16(fx, carried);
        w01 = _mm_sub_epi16(fy, carried);
        w11 = _mm_sub_epi16(_mm_add_epi16(carried, carried), low);
    }
    [[gnu::always_inline]] FourWeights(__m128i fx, __m128i fy)
        : FourWeights(fx, fy, _mm_sub_epi16(_mm_set1_epi16(256), fy)) {}
};

// The pixels and right neighbours of four pixels, from the pairs (a pixel
// and its right neighbour in each low half), one register per neighbour.
struct NeighbourRow {
    __m128i left, right;

    [[gnu::always_inline]] NeighbourRow(__m128i a, __m128i b, __m128i c, __m128i d) {
        __m128 ab = _mm_castsi128_ps(_mm_unpacklo_epi64(a, b));
        __m128 cd = _mm_castsi128_ps(_mm_unpacklo_epi64(c, d));
        left = _mm_castps_si128(_mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)));
        right = _mm_castps_si128(_mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)));
    }
};

// Four pixels blended, two channels a lane: the 16-bit sums of weight times
// channel stay below 65536.
[[gnu::always_inline]] inline __m128i blendFour(const NeighbourRow& top, const NeighbourRow& bottom,
                                                const FourWeights& w) {
    const __m128i mask = _mm_set1_epi32(0x00FF00FF);
    // Green and alpha: the high byte of each 16-bit half, shifted down.
    auto sum = [&](__m128i a, __m128i b, __m128i c, __m128i d) {
        return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w.w00), _mm_mullo_epi16(b, w.w10)),
                             _mm_add_epi16(_mm_mullo_epi16(c, w.w01), _mm_mullo_epi16(d, w.w11)));
    };
    __m128i ga = sum(_mm_srli_epi16(top.left, 8), _mm_srli_epi16(top.right, 8),
                     _mm_srli_epi16(bottom.left, 8), _mm_srli_epi16(bottom.right, 8));
    // Blue and red: the low byte of each half.
    __m128i rb = sum(_mm_and_si128(top.left, mask), _mm_and_si128(top.right, mask),
                     _mm_and_si128(bottom.left, mask), _mm_and_si128(bottom.right, mask));
    return _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_andnot_si128(mask, ga));
}

// Four pixels of a whole row: only the pixel and its right neighbour weigh.
[[gnu::always_inline]] inline __m128i blendTwo(const NeighbourRow& top, const FourWeights& w) {
    const __m128i mask = _mm_set1_epi32(0x00FF00FF);
    auto sum = [&](__m128i a, __m128i b) {
        return _mm_add_epi16(_mm_mullo_epi16(a, w.w00), _mm_mullo_epi16(b, w.w10));
    };
    __m128i ga = sum(_mm_srli_epi16(top.left, 8), _mm_srli_epi16(top.right, 8));
    __m128i rb = sum(_mm_and_si128(top.left, mask), _mm_and_si128(top.right, mask));
    return _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_andnot_si128(mask, ga));
}

[[gnu::always_inline]] inline __m128i loadLow64(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

template <bool kWide>
void storeFour(void* destination, int32_t index, __m128i pixels) {
    if constexpr (kWide) {
        const __m128i zero = _mm_setzero_si128();
        __m128i* out = reinterpret_cast<__m128i*>(static_cast<SpanPixel*>(destination) + index);
        _mm_storeu_si128(out, _mm_unpacklo_epi8(pixels, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(pixels, zero));
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<uint32_t*>(destination) + index), pixels);
    }
}

// Whether n samples from (x, y) stay left of the last column and above the
// last row, so that every neighbour is the next pixel in memory or the next
// row.
bool staysClearOfTheWrap(const BilinearSpanRecord& r, uint32_t x, uint32_t y, int32_t n) {
    auto clear = [n](uint32_t start, int32_t step, uint16_t last) {
        int64_t first = start, end = int64_t(start) + int64_t(step) * (n - 1);
        return std::min(first, end) >= 0 && (std::max(first, end) >> 16) < last;
    };
    return clear(x, r.stepX, r.lastColumn) && clear(y, r.stepY, r.lastRow);
}

// Groups of four anywhere: each neighbour placed by the wrap rule.
template <bool kWide>
void wrappingLoop(const BilinearSpanRecord& r, uint32_t x, uint32_t y, int32_t i) {
    uint32_t sx = uint32_t(r.stepX), sy = uint32_t(r.stepY);
    for (; i < r.count; i += 4, x += 4 * sx, y += 4 * sy) {
        __m128i top[4], bottom[4];
        for (int k = 0; k < 4; k++) {
            Footprint f = footprintAt(r, x + k * sx, y + k * sy);
            top[k] = loadPair(f.pixel, f.rightBytes);
            bottom[k] = loadPair(f.below, f.rightBytes);
        }
        FourWeights w(spreadFractions(fourPositions(x, sx)), spreadFractions(fourPositions(y, sy)));
        storeFour<kWide>(r.destination, i,
                         blendFour(NeighbourRow(top[0], top[1], top[2], top[3]),
                                   NeighbourRow(bottom[0], bottom[1], bottom[2], bottom[3]), w));
    }
}

// The longest run of whole eight-pixel steps of a row in 256-bit registers,
// where the processor has them; returns how many pixels it wrote.
template <bool kWide>
int32_t wideAlongRow(const BilinearSpanRecord& r, const uint8_t* row, uint32_t x, uint32_t y, int32_t i,
                     bool wholeRow) {
    if (!wideKernelsAvailable()) {
        return 0;
    }
    using Out = std::conditional_t<kWide, SpanPixel*, uint32_t*>;
    Out out = static_cast<Out>(r.destination) + i;
    int32_t n = r.count - i;
    if (bilinearWindowFits(r.stepX, r.lastColumn)) {
        return wideBilinearWindowAlongRow(row, r.rowBytes, x, r.stepX, y, n, r.lastColumn, out);
    }
    return wholeRow ? wideBilinearAlongWholeRow(row, x, r.stepX, n, out)
                    : wideBilinearAlongRow(row, r.rowBytes, x, r.stepX, y, n, out);
}

// Groups of four clear of the wrap along one row (no y step): the row and
// its fraction stay put.
template <bool kWide>
void alongRowLoop(const BilinearSpanRecord& r, uint32_t x, uint32_t y, int32_t i) {
    uint32_t sx = uint32_t(r.stepX);
    const int64_t rowBytes = r.rowBytes;
    const uint8_t* row = r.pixels + int64_t(y >> 16) * rowBytes;
    // On a whole row the lower neighbours weigh nothing: w01 = w11 = 0.
    const bool wholeRow = ((y >> 8) & 255) == 0;
    int32_t done = wideAlongRow<kWide>(r, row, x, y, i, wholeRow);
    i += done;
    x += uint32_t(done) * sx;
    if (i == r.count) {
        return;
    }
    const __m128i fy = spreadFractions(_mm_set1_epi32(int32_t(y)));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), fy);
    const __m128i stepX4 = _mm_set1_epi32(int32_t(4 * sx));
    __m128i vx = fourPositions(x, sx);
    for (int32_t n = r.count; i < n; i += 4, x += 4 * sx) {
        const uint8_t* a = row + 4 * size_t(x >> 16);
        const uint8_t* b = row + 4 * size_t((x + sx) >> 16);
        const uint8_t* c = row + 4 * size_t((x + 2 * sx) >> 16);
        const uint8_t* d = row + 4 * size_t((x + 3 * sx) >> 16);
        NeighbourRow top(loadLow64(a), loadLow64(b), loadLow64(c), loadLow64(d));
        FourWeights weights(spreadFractions(vx), fy, rest);
        __m128i pixels;
        if (wholeRow) {
            pixels = blendTwo(top, weights);
        } else {
            NeighbourRow bottom(loadLow64(a + rowBytes), loadLow64(b + rowBytes), loadLow64(c + rowBytes),
                                loadLow64(d + rowBytes));
            pixels = blendFour(top, bottom, weights);
        }
        storeFour<kWide>(r.destination, i, pixels);
        vx = _mm_add_epi32(vx, stepX4);
    }
}

// Groups of four clear of the wrap: neighbours are the next pixel and the
// next row.
template <bool kWide>
void clearLoop(const BilinearSpanRecord& r, uint32_t x, uint32_t y, int32_t i) {
    uint32_t sx = uint32_t(r.stepX), sy = uint32_t(r.stepY);
    if (sy == 0) {
        alongRowLoop<kWide>(r, x, y, i);
        return;
    }
    const int64_t rowBytes = r.rowBytes;
    const __m128i stepX4 = _mm_set1_epi32(int32_t(4 * sx));
    void* destination = r.destination;
    __m128i vx = fourPositions(x, sx);
    __m128i vy = fourPositions(y, sy);
    const __m128i stepY4 = _mm_set1_epi32(int32_t(4 * sy));
    for (int32_t n = r.count; i < n; i += 4, y += 4 * sy) {
        uint32_t column[4];
        wholeParts(vx, column);
        auto at = [&](uint32_t k) {
            return r.pixels + int64_t((y + k * sy) >> 16) * rowBytes + 4 * size_t(column[k]);
        };
        const uint8_t* a = at(0);
        const uint8_t* b = at(1);
        const uint8_t* c = at(2);
        const uint8_t* d = at(3);
        NeighbourRow top(loadLow64(a), loadLow64(b), loadLow64(c), loadLow64(d));
        NeighbourRow bottom(loadLow64(a + rowBytes), loadLow64(b + rowBytes), loadLow64(c + rowBytes),
                            loadLow64(d + rowBytes));
        storeFour<kWide>(destination, i,
                         blendFour(top, bottom, FourWeights(spreadFractions(vx), spreadFractions(vy))));
        vx = _mm_add_epi32(vx, stepX4);
        vy = _mm_add_epi32(vy, stepY4);
    }
}

template <bool kWide>
void spanLoop(BilinearSpanRecord& r) {
    uint32_t x = r.x, y = r.y;
    int32_t n = r.count;
    int32_t i = 0;
    for (; i < (n & 3); i++) {
        uint32_t pixel = samplePixel(r, x, y);
        kWide ? storeWide(r.destination, i, pixel) : storePacked(r.destination, i, pixel);
        x += uint32_t(r.stepX);
        y += uint32_t(r.stepY);
    }
    if (i < n) {
        if (staysClearOfTheWrap(r, x, y, n - i)) {
            clearLoop<kWide>(r, x, y, i);
        } else {
            wrappingLoop<kWide>(r, x, y, i);
        }
    }
    r.endX = r.x + uint32_t(r.stepX) * uint32_t(n);
    r.endY = r.y + uint32_t(r.stepY) * uint32_t(n);
}

#else

template <bool kWide>
void spanLoop(BilinearSpanRecord& r) {
    uint32_t x = r.x, y = r.y;
    for (int32_t i = 0; i < r.count; i++) {
        uint32_t pixel = samplePixel(r, x, y);
        kWide ? storeWide(r.destination, i, pixel) : storePacked(r.destination, i, pixel);
        x += uint32_t(r.stepX);
        y += uint32_t(r.stepY);
    }
    r.endX = x;
    r.endY = y;
}

#endif

}  // namespace

void bilinearSpanWide(BilinearSpanRecord& record) {
    spanLoop<true>(record);
}

void bilinearSpanPacked(BilinearSpanRecord& record) {
    spanLoop<false>(record);
}
