#include "render/software/kernels/BilinearSpan.h"

#include <cstring>

#include "render/software/SpanPixel.h"
#include "render/software/kernels/BilinearWeights.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint32_t load32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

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
    return blendBilinear(load32(f.pixel), load32(f.pixel + f.rightBytes), load32(f.below),
                         load32(f.below + f.rightBytes), w);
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
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(load32(pixel))),
                              _mm_cvtsi32_si128(int32_t(load32(pixel + rightBytes))));
}

// A 32-bit weight in both 16-bit halves of its lane.
__m128i spreadWeights(__m128i weights) {
    return _mm_or_si128(weights, _mm_slli_epi32(weights, 16));
}

// Four pixels from the positions in x and y: the weights for all four at
// once, the neighbours loaded in pairs and sorted into one register each.
__m128i sampleFour(const BilinearSpanRecord& r, __m128i x, __m128i y) {
    const __m128i byteMask = _mm_set1_epi32(255);
    const __m128i full = _mm_set1_epi32(256);
    __m128i fx = _mm_and_si128(_mm_srli_epi32(x, 8), byteMask);
    __m128i fy = _mm_and_si128(_mm_srli_epi32(y, 8), byteMask);
    __m128i ix = _mm_sub_epi32(full, fx);
    __m128i iy = _mm_sub_epi32(full, fy);
    // Lanes below 2^15 with zero upper halves: one multiply-add each.
    __m128i w00 = _mm_srli_epi32(_mm_madd_epi16(ix, iy), 8);
    __m128i w10 = _mm_srli_epi32(_mm_madd_epi16(fx, iy), 8);
    __m128i w01 = _mm_srli_epi32(_mm_madd_epi16(ix, fy), 8);
    __m128i w11 = _mm_sub_epi32(_mm_sub_epi32(_mm_sub_epi32(full, w00), w10), w01);

    alignas(16) uint32_t xs[4], ys[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), x);
    _mm_store_si128(reinterpret_cast<__m128i*>(ys), y);
    __m128i top[4], bottom[4];
    for (int k = 0; k < 4; k++) {
        Footprint f = footprintAt(r, xs[k], ys[k]);
        top[k] = loadPair(f.pixel, f.rightBytes);
        bottom[k] = loadPair(f.below, f.rightBytes);
    }
    auto split = [](const __m128i pairs[4], __m128i& left, __m128i& right) {
        __m128 ab = _mm_castsi128_ps(_mm_unpacklo_epi64(pairs[0], pairs[1]));
        __m128 cd = _mm_castsi128_ps(_mm_unpacklo_epi64(pairs[2], pairs[3]));
        left = _mm_castps_si128(_mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)));
        right = _mm_castps_si128(_mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)));
    };
    __m128i p00, p10, p01, p11;
    split(top, p00, p10);
    split(bottom, p01, p11);

    const __m128i mask = _mm_set1_epi32(0x00FF00FF);
    __m128i v00 = spreadWeights(w00), v10 = spreadWeights(w10);
    __m128i v01 = spreadWeights(w01), v11 = spreadWeights(w11);
    // Two channels a lane: the 16-bit sums of weight times channel stay
    // below 65536.
    auto weightedSum = [&](__m128i a, __m128i b, __m128i c, __m128i d) {
        auto term = [&](__m128i p, __m128i w) { return _mm_mullo_epi16(_mm_and_si128(p, mask), w); };
        return _mm_add_epi16(_mm_add_epi16(term(a, v00), term(b, v10)),
                             _mm_add_epi16(term(c, v01), term(d, v11)));
    };
    __m128i rb = weightedSum(p00, p10, p01, p11);
    __m128i ga = weightedSum(_mm_srli_epi32(p00, 8), _mm_srli_epi32(p10, 8), _mm_srli_epi32(p01, 8),
                             _mm_srli_epi32(p11, 8));
    return _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_andnot_si128(mask, ga));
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
    const __m128i stepX4 = _mm_set1_epi32(int32_t(uint32_t(r.stepX) * 4));
    const __m128i stepY4 = _mm_set1_epi32(int32_t(uint32_t(r.stepY) * 4));
    uint32_t sx = uint32_t(r.stepX), sy = uint32_t(r.stepY);
    __m128i vx = _mm_set_epi32(int32_t(x + 3 * sx), int32_t(x + 2 * sx), int32_t(x + sx), int32_t(x));
    __m128i vy = _mm_set_epi32(int32_t(y + 3 * sy), int32_t(y + 2 * sy), int32_t(y + sy), int32_t(y));
    for (; i < n; i += 4) {
        __m128i pixels = sampleFour(r, vx, vy);
        if constexpr (kWide) {
            const __m128i zero = _mm_setzero_si128();
            __m128i* out = reinterpret_cast<__m128i*>(static_cast<SpanPixel*>(r.destination) + i);
            _mm_storeu_si128(out, _mm_unpacklo_epi8(pixels, zero));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(pixels, zero));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<uint32_t*>(r.destination) + i), pixels);
        }
        vx = _mm_add_epi32(vx, stepX4);
        vy = _mm_add_epi32(vy, stepY4);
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
