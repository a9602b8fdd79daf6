// Lane arithmetic shared by the rasterizer's coverage runs, sub-row stacks
// and recorded spans: sums of SpanPixels modulo 2^16 per lane, as the
// resolved rows expect them, and the per-pixel accumulator of run ends.
#pragma once

#include <cstdint>

#include "render/software/Rasterizer.h"
#include "render/software/SpanPixel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace coverage {

// Lanes modulo 2^16, as the sums keep them.
inline void addLanes(SpanPixel& sum, SpanPixel c, uint32_t times) {
#if defined(__SSE2__)
    __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c.lane));
    __m128i total = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sum.lane));
    total = _mm_add_epi16(total, _mm_mullo_epi16(lanes, _mm_set1_epi16(int16_t(times))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(sum.lane), total);
#else
    for (int k = 0; k < 4; k++) {
        sum.lane[k] = uint16_t(sum.lane[k] + c.lane[k] * times);
    }
#endif
}

inline SpanPixel over(SpanPixel upper, SpanPixel c) {
    uint32_t inverse = 256 - upper.lane[kLaneAlpha];
    for (int k = 0; k < 4; k++) {
        c.lane[k] = uint16_t(upper.lane[k] + ((c.lane[k] * inverse) >> 8));
    }
    return c;
}

inline SpanPixel withOpaqueAlpha(SpanPixel c) {
    c.lane[kLaneAlpha] = (c.lane[kLaneAlpha] & 0xFF00) | 0xFF;
    return c;
}

}  // namespace coverage

struct Rasterizer::Accumulator {
    static constexpr int32_t kNone = -32000;

    uint32_t sum[4] = {0, 0, 0, 0};
    int32_t x = kNone;
};
