#include "render/software/WideCurveSteps.h"

#if defined(TILERUNNER_WIDE_CURVE_STEPS)

#include <immintrin.h>

#include "render/software/RActiveEdge.h"
#include "render/software/kernels/FloatRounding.h"

#define WIDE_TARGET __attribute__((target("avx2")))

namespace {

// The 4 × 4 transpose within each 128-bit half: rows of x, y, dx, dy of
// curves i and i + 4 in, the x, y, dx and dy of all eight out (and back).
WIDE_TARGET inline void transposeHalves(__m256& a, __m256& b, __m256& c, __m256& d) {
    __m256 ab0 = _mm256_unpacklo_ps(a, b), ab1 = _mm256_unpackhi_ps(a, b);
    __m256 cd0 = _mm256_unpacklo_ps(c, d), cd1 = _mm256_unpackhi_ps(c, d);
    a = _mm256_shuffle_ps(ab0, cd0, 0x44);
    b = _mm256_shuffle_ps(ab0, cd0, 0xEE);
    c = _mm256_shuffle_ps(ab1, cd1, 0x44);
    d = _mm256_shuffle_ps(ab1, cd1, 0xEE);
}

WIDE_TARGET inline __m256 stateOf(RActiveEdge* const* eight, int i) {
    return _mm256_set_m128(_mm_loadu_ps(&eight[i + 4]->floatCurve.x), _mm_loadu_ps(&eight[i]->floatCurve.x));
}

// The stepping state of eight curves, a lane each.
struct CurveLanes {
    __m256 x, y, dx, dy, ddx, ddy;
    __m256i steps;

    // The lanes that step on towards the row: y short of it, steps left.
    WIDE_TARGET __m256 live(__m256 target) const {
        return _mm256_and_ps(_mm256_cmp_ps(y, target, _CMP_LT_OQ),
                             _mm256_castsi256_ps(_mm256_cmpgt_epi32(steps, _mm256_setzero_si256())));
    }

    // A lane that does not step adds zeros: its values stay as they are
    // (but for the sign of a zero, which neither the rounding nor the
    // comparison tells).
    WIDE_TARGET void step(__m256 mask) {
        x = _mm256_add_ps(x, _mm256_and_ps(mask, dx));
        y = _mm256_add_ps(y, _mm256_and_ps(mask, dy));
        dx = _mm256_add_ps(dx, _mm256_and_ps(mask, ddx));
        dy = _mm256_add_ps(dy, _mm256_and_ps(mask, ddy));
        steps = _mm256_add_epi32(steps, _mm256_castps_si256(mask));  // stepping lanes are all ones: −1
    }
};

// Groups of eight stepped side by side: each step of one waits on the
// step before it, and the other group's steps fill the wait.
template <int kGroups>
WIDE_TARGET inline void stepFloatCurveGroups(RActiveEdge* const* curves, int32_t y, int32_t count, int32_t* xs,
                                             size_t stride) {
    alignas(32) float ddxs[8], ddys[8];
    alignas(32) int32_t lanes[8];
    CurveLanes groups[kGroups];
    for (int g = 0; g < kGroups; g++) {
        RActiveEdge* const* eight = curves + 8 * g;
        for (int i = 0; i < 8; i++) {
            xs[size_t(8 * g + i) * stride] = eight[i]->x;
            ddxs[i] = eight[i]->floatCurve.ddx;
            ddys[i] = eight[i]->floatCurve.ddy;
            lanes[i] = eight[i]->floatCurve.steps;
        }
        groups[g] = {stateOf(eight, 0),
                     stateOf(eight, 1),
                     stateOf(eight, 2),
                     stateOf(eight, 3),
                     _mm256_load_ps(ddxs),
                     _mm256_load_ps(ddys),
                     _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes))};
        transposeHalves(groups[g].x, groups[g].y, groups[g].dx, groups[g].dy);
    }
    const __m256i outOfRange = _mm256_set1_epi32(INT32_MIN);
    for (int32_t k = 1; k <= count; k++) {
        const __m256 target = _mm256_set1_ps(float(y + k));
        // Two steps a row on average: taken without asking first.
        for (int n = 0; n < 2; n++) {
#pragma GCC unroll 2
            for (int g = 0; g < kGroups; g++) {
                groups[g].step(groups[g].live(target));
            }
        }
        for (;;) {
            __m256 masks[kGroups];
            __m256 any = _mm256_setzero_ps();
#pragma GCC unroll 2
            for (int g = 0; g < kGroups; g++) {
                masks[g] = groups[g].live(target);
                any = _mm256_or_ps(any, masks[g]);
            }
            if (!_mm256_movemask_ps(any)) {
                break;
            }
#pragma GCC unroll 2
            for (int g = 0; g < kGroups; g++) {
                groups[g].step(masks[g]);
            }
        }
#pragma GCC unroll 2
        for (int g = 0; g < kGroups; g++) {
            __m256i rounded = _mm256_cvtps_epi32(groups[g].x);
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), rounded);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(rounded, outOfRange))) [[unlikely]] {
                alignas(32) float values[8];
                _mm256_store_ps(values, groups[g].x);
                for (int i = 0; i < 8; i++) {
                    lanes[i] = roundFloatToInt32(values[i]);
                }
            }
#pragma GCC unroll 8
            for (int i = 0; i < 8; i++) {
                xs[size_t(8 * g + i) * stride + size_t(k)] = lanes[i];
            }
        }
    }
    for (int g = 0; g < kGroups; g++) {
        RActiveEdge* const* eight = curves + 8 * g;
        CurveLanes& c = groups[g];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), c.steps);
        transposeHalves(c.x, c.y, c.dx, c.dy);
        const __m256 states[4] = {c.x, c.y, c.dx, c.dy};
        for (int i = 0; i < 4; i++) {
            _mm_storeu_ps(&eight[i]->floatCurve.x, _mm256_castps256_ps128(states[i]));
            _mm_storeu_ps(&eight[i + 4]->floatCurve.x, _mm256_extractf128_ps(states[i], 1));
        }
        for (int i = 0; i < 8; i++) {
            eight[i]->floatCurve.steps = lanes[i];
            eight[i]->x = xs[size_t(8 * g + i) * stride + size_t(count)];
        }
    }
}

}  // namespace

WIDE_TARGET void stepEightFloatCurves(RActiveEdge* const* eight, int32_t y, int32_t count, int32_t* xs,
                                      size_t stride) {
    stepFloatCurveGroups<1>(eight, y, count, xs, stride);
}

WIDE_TARGET void stepSixteenFloatCurves(RActiveEdge* const* sixteen, int32_t y, int32_t count, int32_t* xs,
                                        size_t stride) {
    stepFloatCurveGroups<2>(sixteen, y, count, xs, stride);
}

#endif
