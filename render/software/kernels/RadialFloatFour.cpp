#include "render/software/kernels/RadialFloatFour.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "render/software/GradientRamp.h"
#include "render/software/kernels/FloatRounding.h"
#include "render/software/kernels/GradientSpans.h"

namespace {

// Where mask is set a, elsewhere b.
inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline __m128i minimum(__m128i a, __m128i b) {
    __m128i above = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(above, b), _mm_andnot_si128(above, a));
}

// The positions of the row's next four pixels, u + √w rounded to single
// precision, stepping the row past them.
inline __m128 fourPositions(FocalRow& row) {
    double u0 = row.u, w0 = row.w;
    row.advance();
    double u1 = row.u, w1 = row.w;
    row.advance();
    double u2 = row.u, w2 = row.w;
    row.advance();
    double u3 = row.u, w3 = row.w;
    row.advance();
    __m128d low = _mm_add_pd(_mm_set_pd(u1, u0), _mm_sqrt_pd(_mm_set_pd(w1, w0)));
    __m128d high = _mm_add_pd(_mm_set_pd(u3, u2), _mm_sqrt_pd(_mm_set_pd(w3, w2)));
    return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
}

// floorFloat of each lane, the sign of a zero floor included.
inline __m128 floorLanes(__m128 v) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
    __m128 above = _mm_cmpgt_ps(truncated, v);
    __m128 floor = _mm_sub_ps(truncated, _mm_and_ps(above, _mm_set1_ps(1.0f)));
    __m128 zero = _mm_cmpeq_ps(floor, _mm_setzero_ps());
    floor = _mm_or_ps(floor, _mm_and_ps(zero, _mm_and_ps(v, sign)));
    __m128 small = _mm_cmplt_ps(_mm_andnot_ps(sign, v), _mm_set1_ps(kFloatIntegralBound));
    return select(small, floor, v);
}

// spreadFloat of each lane.
template <int Spread>
inline __m128 spreadLanes(__m128 t) {
    const __m128 one = _mm_set1_ps(1.0f);
    if constexpr (Spread == kSpreadReflect) {
        t = _mm_andnot_ps(_mm_set1_ps(-0.0f), t);
        __m128 fraction = _mm_sub_ps(t, floorLanes(t));
        // The conversion's parity is the whole part's: positions of 2^24
        // and above are even, and those it cannot convert (2^31 and above,
        // infinite, NaN) give −2^31, even too.
        __m128i parity = _mm_slli_epi32(_mm_cvttps_epi32(t), 31);
        __m128 odd = _mm_castsi128_ps(_mm_srai_epi32(parity, 31));
        return select(odd, _mm_sub_ps(one, fraction), fraction);
    } else if constexpr (Spread == kSpreadRepeat) {
        return _mm_sub_ps(t, floorLanes(t));
    } else {
        // With the position second, a NaN or a negative zero passes both.
        return _mm_min_ps(one, _mm_max_ps(_mm_setzero_ps(), t));
    }
}

// The colours of four pixels at `out` from the row's terms at the first,
// stepping the row past them; dither[j] holds pixel j's dither in every
// lane.
template <int Spread>
inline void fourPixels(const float (*ramp)[4], FocalRow& row, const __m128* dither, SpanPixel* out) {
    __m128 t = spreadLanes<Spread>(fourPositions(row));
    // The spread keeps t in 0..1 or NaN, so the truncation of p is its
    // floor; a NaN reads entry 0 with a NaN fraction. At entry 256 the
    // fraction is 0, so the lerp leaves the entry as it is.
    __m128 p = _mm_mul_ps(t, _mm_set1_ps(256.0f));
    __m128i whole = _mm_cvttps_epi32(p);
    __m128 fraction = _mm_sub_ps(p, _mm_cvtepi32_ps(whole));
    const __m128i last = _mm_set1_epi32(256);
    __m128i entry = minimum(_mm_andnot_si128(_mm_srai_epi32(whole, 31), whole), last);
    __m128i next = minimum(_mm_add_epi32(entry, _mm_set1_epi32(1)), last);
    alignas(16) int32_t entries[4], nexts[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(entries), entry);
    _mm_store_si128(reinterpret_cast<__m128i*>(nexts), next);
    alignas(16) float fractions[4];
    _mm_store_ps(fractions, fraction);
    // The floored sums as 32-bit lanes, red, green, blue, alpha. Converting
    // truncates; clamped to 0..255 afterwards it gives the floor's clamp for
    // every sum, NaN included (the conversion's −2^31 clamps to 0).
    __m128i channels[4];
    for (int j = 0; j < 4; j++) {
        __m128 e0 = _mm_loadu_ps(ramp[entries[j]]);
        __m128 e1 = _mm_loadu_ps(ramp[nexts[j]]);
        __m128 value = _mm_add_ps(e0, _mm_mul_ps(_mm_set1_ps(fractions[j]), _mm_sub_ps(e1, e0)));
        channels[j] = _mm_cvttps_epi32(_mm_add_ps(value, dither[j]));
    }
    const __m128i most = _mm_set1_epi16(255);
    for (int k = 0; k < 2; k++) {
        __m128i packed = _mm_packs_epi32(channels[2 * k], channels[2 * k + 1]);
        packed = _mm_min_epi16(_mm_max_epi16(packed, _mm_setzero_si128()), most);
        // Red and blue change places: lanes blue, green, red, alpha.
        packed = _mm_shufflehi_epi16(_mm_shufflelo_epi16(packed, _MM_SHUFFLE(3, 0, 1, 2)),
                                     _MM_SHUFFLE(3, 0, 1, 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k), packed);
    }
}

template <int Spread>
int32_t radialRun(const RGradient& g, FocalRow& row, int32_t x, int32_t count, int32_t y, SpanPixel* out) {
    // Steps of four alternate between the two halves of the dither's row.
    const float* rowDither = &gGradientDither[size_t((y & 7) * 8)];
    __m128 dither[8];
    for (int j = 0; j < 8; j++) {
        dither[j] = _mm_set1_ps(rowDither[(x + j) & 7]);
    }
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        fourPixels<Spread>(g.floatRamp, row, dither + (i & 4), out + i);
    }
    return i;
}

}  // namespace

int32_t radialFloatRunFour(const RGradient& g, FocalRow& row, int32_t x, int32_t count, int32_t y,
                           SpanPixel* out) {
    return withSpread(g.spread(), [&]<int Spread>() { return radialRun<Spread>(g, row, x, count, y, out); });
}

#else

int32_t radialFloatRunFour(const RGradient&, FocalRow&, int32_t, int32_t, int32_t, SpanPixel*) {
    return 0;
}

#endif
