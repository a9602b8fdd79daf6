// Source-over and additive compositing of premultiplied spans, and the
// scaling of every lane by one factor. Two SpanPixels
// fill one 128-bit register; on x86-64 the loops run in SSE2, elsewhere (the
// 32-bit ARM phone) in the scalar loops, which stay the reference: every
// vector step computes the scalar formula's bytes, lanes above 255 included.
#include <algorithm>

#include "render/software/SpanTables.h"
#include "render/software/kernels/WideKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline void overScalar(SpanPixel s, SpanPixel& d) {
    uint32_t inverse = 256 - s.lane[kLaneAlpha];
    for (int k = 0; k < 4; k++) {
        d.lane[k] = uint16_t(s.lane[k] + ((d.lane[k] * inverse) >> 8));
    }
}

inline void addScalar(SpanPixel s, SpanPixel& d) {
    for (int k = 0; k < 4; k++) {
        d.lane[k] = uint16_t(std::min<int32_t>(s.lane[k] + d.lane[k], 255));
    }
}

#if defined(__SSE2__)

// (d · inverse) >> 8 in 16-bit lanes, truncated as the scalar cast does:
// the product needs 25 bits, so its high and low halves are joined.
inline __m128i scaleLanes(__m128i d, __m128i inverse) {
    __m128i low = _mm_mullo_epi16(d, inverse);
    __m128i high = _mm_mulhi_epu16(d, inverse);
    return _mm_or_si128(_mm_srli_epi16(low, 8), _mm_slli_epi16(high, 8));
}

// 256 − alpha of both pixels, spread over their four lanes.
inline __m128i inverseAlpha(__m128i s) {
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    return _mm_sub_epi16(_mm_set1_epi16(256), alpha);
}

inline __m128i load2(const SpanPixel* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store2(SpanPixel* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// min(x, 255) on unsigned lanes, where SSE2 has only the signed minimum.
inline __m128i min255(__m128i x) {
    const __m128i headroom = _mm_set1_epi16(int16_t(0xFFFF - 255));
    return _mm_subs_epu16(_mm_adds_epu16(x, headroom), headroom);
}

#endif

}  // namespace

void compositeSpanOver(const SpanPixel* src, SpanPixel* dst, int32_t count) {
    int32_t i = wideKernelsAvailable() ? wideCompositeOver(src, dst, count) : 0;
#if defined(__SSE2__)
    // Four pixels a step: the two halves' multiplies overlap.
    for (; i + 4 <= count; i += 4) {
        __m128i s0 = load2(src + i), s1 = load2(src + i + 2);
        __m128i d0 = load2(dst + i), d1 = load2(dst + i + 2);
        store2(dst + i, _mm_add_epi16(s0, scaleLanes(d0, inverseAlpha(s0))));
        store2(dst + i + 2, _mm_add_epi16(s1, scaleLanes(d1, inverseAlpha(s1))));
    }
    for (; i + 2 <= count; i += 2) {
        __m128i s = load2(src + i);
        store2(dst + i, _mm_add_epi16(s, scaleLanes(load2(dst + i), inverseAlpha(s))));
    }
#endif
    for (; i < count; i++) {
        overScalar(src[i], dst[i]);
    }
}

void compositeSolidOver(SpanPixel pixel, SpanPixel* dst, int32_t count) {
    int32_t i = 0;
#if defined(__SSE2__)
    SpanPixel pair[2] = {pixel, pixel};
    __m128i s = load2(pair);
    __m128i inverse = inverseAlpha(s);
    for (; i + 2 <= count; i += 2) {
        store2(dst + i, _mm_add_epi16(s, scaleLanes(load2(dst + i), inverse)));
    }
#endif
    for (; i < count; i++) {
        overScalar(pixel, dst[i]);
    }
}

void compositeSpanAdd(const SpanPixel* src, SpanPixel* dst, int32_t count, bool constant) {
    int32_t i = !constant && wideKernelsAvailable() ? wideCompositeAdd(src, dst, count) : 0;
#if defined(__SSE2__)
    SpanPixel pair[2] = {src[0], src[0]};
    __m128i solid = load2(pair);
    for (; i + 2 <= count; i += 2) {
        __m128i s = constant ? solid : load2(src + i);
        store2(dst + i, min255(_mm_adds_epu16(s, load2(dst + i))));
    }
#endif
    for (; i < count; i++) {
        addScalar(constant ? src[0] : src[i], dst[i]);
    }
}

void scaleSpanLanes(SpanPixel* pixels, int32_t count, int32_t multiplier) {
    int32_t i = 0;
#if defined(__SSE2__)
    // A factor outside 0..256 wraps in 32 bits in the scalar loop, which
    // 16-bit lanes cannot follow.
    if (multiplier >= 0 && multiplier <= 256) {
        if (wideKernelsAvailable()) {
            i = wideScaleLanes(pixels, count, multiplier);
        }
        __m128i factor = _mm_set1_epi16(int16_t(multiplier));
        for (; i + 2 <= count; i += 2) {
            store2(pixels + i, scaleLanes(load2(pixels + i), factor));
        }
    }
#endif
    for (; i < count; i++) {
        for (uint16_t& lane : pixels[i].lane) {
            lane = uint16_t((lane * uint32_t(multiplier)) >> 8);
        }
    }
}
