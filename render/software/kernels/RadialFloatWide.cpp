#include "render/software/kernels/RadialFloatWide.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include "render/software/GradientRamp.h"
#include "render/software/kernels/FloatRounding.h"
#include "render/software/kernels/GradientSpans.h"
#include "render/software/kernels/WideLanes.h"

namespace {

// The positions of the row's next four pixels, u + √w rounded to single
// precision, stepping the row past them.
WIDE_TARGET inline __m128 fourPositionsWide(FocalRow& row) {
    double u0 = row.u, w0 = row.w;
    row.advance();
    double u1 = row.u, w1 = row.w;
    row.advance();
    double u2 = row.u, w2 = row.w;
    row.advance();
    double u3 = row.u, w3 = row.w;
    row.advance();
    __m256d u = _mm256_set_pd(u3, u2, u1, u0);
    __m256d w = _mm256_set_pd(w3, w2, w1, w0);
    return _mm256_cvtpd_ps(_mm256_add_pd(u, _mm256_sqrt_pd(w)));
}

// floorFloat of each lane, the sign of a zero floor included.
WIDE_TARGET inline __m256 floorLanes(__m256 v) {
    const __m256 sign = _mm256_set1_ps(-0.0f);
    __m256 truncated = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(v));
    __m256 above = _mm256_cmp_ps(truncated, v, _CMP_GT_OQ);
    __m256 floor = _mm256_sub_ps(truncated, _mm256_and_ps(above, _mm256_set1_ps(1.0f)));
    __m256 zero = _mm256_cmp_ps(floor, _mm256_setzero_ps(), _CMP_EQ_OQ);
    floor = _mm256_or_ps(floor, _mm256_and_ps(zero, _mm256_and_ps(v, sign)));
    __m256 small = _mm256_cmp_ps(_mm256_andnot_ps(sign, v), _mm256_set1_ps(kFloatIntegralBound), _CMP_LT_OQ);
    return _mm256_blendv_ps(v, floor, small);
}

// spreadFloat of each lane.
template <int Spread>
WIDE_TARGET inline __m256 spreadLanes(__m256 t) {
    const __m256 one = _mm256_set1_ps(1.0f);
    if constexpr (Spread == kSpreadReflect) {
        t = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), t);
        __m256 fraction = _mm256_sub_ps(t, floorLanes(t));
        // The conversion's parity is the whole part's: positions of 2^24
        // and above are even, and those it cannot convert (2^31 and above,
        // infinite, NaN) give −2^31, even too.
        __m256 odd = _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_cvttps_epi32(t), 31));
        return _mm256_blendv_ps(fraction, _mm256_sub_ps(one, fraction), odd);
    } else if constexpr (Spread == kSpreadRepeat) {
        return _mm256_sub_ps(t, floorLanes(t));
    } else {
        // With the position second, a NaN or a negative zero passes both.
        return _mm256_min_ps(one, _mm256_max_ps(_mm256_setzero_ps(), t));
    }
}

// The colours of eight pixels at `out` from the row's terms at the first,
// stepping the row past them. dither[k] holds the dither of pixels 2k and
// 2k + 1 in the low and high halves.
template <int Spread>
WIDE_TARGET inline void eightPixels(const float (*ramp)[4], FocalRow& row, const __m256 dither[4],
                                    SpanPixel* out) {
    __m128 first = fourPositionsWide(row);
    __m128 second = fourPositionsWide(row);
    __m256 t = spreadLanes<Spread>(_mm256_set_m128(second, first));
    // The spread keeps t in 0..1 or NaN, so the truncation of p is its
    // floor; a NaN reads entry 0 with a NaN fraction. At entry 256 the
    // fraction is 0, so the lerp leaves the entry as it is.
    __m256 p = _mm256_mul_ps(t, _mm256_set1_ps(256.0f));
    __m256i whole = _mm256_cvttps_epi32(p);
    __m256 fraction = _mm256_sub_ps(p, _mm256_cvtepi32_ps(whole));
    const __m256i last = _mm256_set1_epi32(256);
    __m256i entry = _mm256_min_epi32(_mm256_max_epi32(whole, _mm256_setzero_si256()), last);
    __m256i next = _mm256_min_epi32(_mm256_add_epi32(entry, _mm256_set1_epi32(1)), last);
    alignas(32) int32_t entries[8], nexts[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(entries), entry);
    _mm256_store_si256(reinterpret_cast<__m256i*>(nexts), next);
    // The floored sums as 32-bit lanes, red, green, blue, alpha, two pixels
    // each. Converting truncates; clamped to 0..255 afterwards it gives the
    // floor's clamp for every sum, NaN included (the conversion's −2^31
    // clamps to 0).
    __m256i channels[4];
    for (int k = 0; k < 4; k++) {
        int a = 2 * k, b = 2 * k + 1;
        __m256 e0 = _mm256_set_m128(_mm_loadu_ps(ramp[entries[b]]), _mm_loadu_ps(ramp[entries[a]]));
        __m256 e1 = _mm256_set_m128(_mm_loadu_ps(ramp[nexts[b]]), _mm_loadu_ps(ramp[nexts[a]]));
        __m256 f = _mm256_permutevar8x32_ps(fraction, _mm256_setr_epi32(a, a, a, a, b, b, b, b));
        __m256 value = _mm256_add_ps(e0, _mm256_mul_ps(f, _mm256_sub_ps(e1, e0)));
        channels[k] = _mm256_cvttps_epi32(_mm256_add_ps(value, dither[k]));
    }
    // Red and blue change places: lanes blue, green, red, alpha.
    const __m256i toLanes = _mm256_setr_epi8(4, 5, 2, 3, 0, 1, 6, 7, 12, 13, 10, 11, 8, 9, 14, 15, 4, 5, 2, 3,
                                             0, 1, 6, 7, 12, 13, 10, 11, 8, 9, 14, 15);
    const __m256i most = _mm256_set1_epi16(255);
    for (int k = 0; k < 2; k++) {
        // Pixels 0, 2 | 1, 3 of the four, then in order.
        __m256i packed = _mm256_min_epu16(_mm256_packus_epi32(channels[2 * k], channels[2 * k + 1]), most);
        __m256i ordered = _mm256_permute4x64_epi64(packed, 0xD8);
        wide::storeWide(out + 4 * k, _mm256_shuffle_epi8(ordered, toLanes));
    }
}

template <int Spread>
WIDE_TARGET int32_t radialRunWide(const RGradient& g, FocalRow& row, int32_t x, int32_t count, int32_t y,
                              SpanPixel* out) {
    // Every step starts on the same column of the dither's row.
    const float* rowDither = &gGradientDither[size_t((y & 7) * 8)];
    __m256 dither[4];
    for (int k = 0; k < 4; k++) {
        dither[k] = _mm256_set_m128(_mm_set1_ps(rowDither[(x + 2 * k + 1) & 7]),
                                    _mm_set1_ps(rowDither[(x + 2 * k) & 7]));
    }
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        eightPixels<Spread>(g.floatRamp, row, dither, out + i);
    }
    return i;
}

}  // namespace

WIDE_TARGET int32_t wideRadialFloatRun(const RGradient& g, FocalRow& row, int32_t x, int32_t count, int32_t y,
                                       SpanPixel* out) {
    return withSpread(g.spread(), [&]<int Spread>() WIDE_TARGET {
        return radialRunWide<Spread>(g, row, x, count, y, out);
    });
}

#else

int32_t wideRadialFloatRun(const RGradient&, FocalRow&, int32_t, int32_t, int32_t, SpanPixel*) {
    return 0;
}

#endif
