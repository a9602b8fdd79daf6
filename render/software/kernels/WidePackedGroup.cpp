// The packed group in 256-bit registers, eight pixels a step. The group's
// 16-bit lanes hold pixels 0, 1, 4, 5 in one register and 2, 3, 6, 7 in the
// other, as unpacking bytes within 128-bit halves leaves them; packing back
// within the halves puts them in order again. Each (x · f) >> 8 with f below
// 256 is a high multiply of x by f · 256, exact for every 16-bit x; the
// cases where f would be 256 (a clear member pixel, an unscaled group) take
// x as it is.
#include "render/software/kernels/PackedGroup.h"
#include "render/software/kernels/WideKernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include "render/software/kernels/WideLanes.h"

namespace {

using wide::loadWide;
using wide::storeWide;

// Eight pixels' 16-bit lanes, or eight per-pixel masks spread over them.
struct Lanes {
    __m256i low, high;
};

WIDE_TARGET inline Lanes widen(__m256i pixels) {
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(pixels, zero), _mm256_unpackhi_epi8(pixels, zero)};
}

// Each pixel's byte in the high byte of its lanes: the row's d · 256.
WIDE_TARGET inline Lanes widenTimes256(__m256i pixels) {
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(zero, pixels), _mm256_unpackhi_epi8(zero, pixels)};
}

WIDE_TARGET inline Lanes widenMask(__m256i mask) {
    return {_mm256_unpacklo_epi32(mask, mask), _mm256_unpackhi_epi32(mask, mask)};
}

// (256 − alpha) · 256 in every lane of each pixel, wrapping to 0 for alpha 0.
WIDE_TARGET inline Lanes inverseAlphaTimes256(__m256i pixels) {
    const __m256i low = _mm256_setr_epi8(-1, 3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7,  //
                                         -1, 3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7);
    const __m256i high = _mm256_setr_epi8(-1, 11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15,  //
                                          -1, 11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15);
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_sub_epi16(zero, _mm256_shuffle_epi8(pixels, low)),
            _mm256_sub_epi16(zero, _mm256_shuffle_epi8(pixels, high))};
}

// s + ((group · f) >> 8) from f · 256, plus the group where `kept`.
WIDE_TARGET inline __m256i overLanes(__m256i s, __m256i inverse, __m256i group, __m256i kept) {
    __m256i scaled = _mm256_mulhi_epu16(group, inverse);
    return _mm256_add_epi16(_mm256_add_epi16(s, scaled), _mm256_and_si256(kept, group));
}

// One member over the group's lanes: s + ((g · (256 − alpha)) >> 8), where
// a clear pixel (whose factor would be 256) adds the group as it is, and an
// over keeping the ends leaves the group alone under a clear pixel and
// replaces it under an opaque one (factor 0). Masks rather than byte blends:
// with unsigned chars GCC 12 folds byte blends away.
WIDE_TARGET inline Lanes memberOver(__m256i source, bool keepsEnds, const Lanes& group) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i alpha = _mm256_srli_epi32(source, 24);
    __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
    __m256i factorOf = source;
    if (keepsEnds) {
        factorOf = _mm256_andnot_si256(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255)), source);
        source = _mm256_andnot_si256(clear, source);
    }
    Lanes s = widen(source), inverse = inverseAlphaTimes256(factorOf), kept = widenMask(clear);
    return {overLanes(s.low, inverse.low, group.low, kept.low),
            overLanes(s.high, inverse.high, group.high, kept.high)};
}

// The low bytes of group + ((d · (256 − group alpha)) >> 8), group alpha at
// most 255.
WIDE_TARGET inline __m256i groupOverLanes(__m256i group, __m256i dTimes256) {
    const __m256i alphaLanes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,  //
                                                6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), _mm256_shuffle_epi8(group, alphaLanes));
    __m256i blended = _mm256_add_epi16(group, _mm256_mulhi_epu16(dTimes256, inverse));
    return _mm256_and_si256(blended, _mm256_set1_epi16(0x00FF));
}

WIDE_TARGET inline __m256i loadSide(const PackedPixels& side, __m256i colour, int32_t i) {
    return side.pixels ? _mm256_or_si256(loadWide(side.pixels + i), colour) : colour;
}

template <bool kScaled>
WIDE_TARGET int32_t groupSteps(const PackedMember* members, int memberCount, int32_t multiplier,
                               PackedPixels below, uint32_t* out, int32_t count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factor = _mm256_set1_epi16(int16_t(multiplier << 8));
    const __m256i belowColour = _mm256_set1_epi32(int32_t(below.colour));
    __m256i colours[kMaxPackedMembers];
    for (int k = 0; k < memberCount; k++) {
        colours[k] = _mm256_set1_epi32(int32_t(members[k].source.colour));
    }
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Over a cleared group the bottom member is its own pixels, less
        // the clear ones its over keeps out.
        __m256i bottom = loadSide(members[0].source, colours[0], i);
        if (members[0].keepsEnds) {
            bottom = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_srli_epi32(bottom, 24), zero), bottom);
        }
        Lanes group = widen(bottom);
        for (int k = 1; k < memberCount; k++) {
            group = memberOver(loadSide(members[k].source, colours[k], i), members[k].keepsEnds, group);
        }
        if constexpr (kScaled) {
            group = {_mm256_mulhi_epu16(group.low, factor), _mm256_mulhi_epu16(group.high, factor)};
        }
        Lanes d = widenTimes256(loadSide(below, belowColour, i));
        storeWide(out + i,
                  _mm256_packus_epi16(groupOverLanes(group.low, d.low), groupOverLanes(group.high, d.high)));
    }
    return i;
}

}  // namespace

WIDE_TARGET int32_t widePackedGroupOver(const PackedMember* members, int memberCount, int32_t multiplier,
                                        PackedPixels below, uint32_t* out, int32_t count) {
    if (multiplier == 256) {
        return groupSteps<false>(members, memberCount, multiplier, below, out, count);
    }
    return groupSteps<true>(members, memberCount, multiplier, below, out, count);
}

#else

int32_t widePackedGroupOver(const PackedMember*, int, int32_t, PackedPixels, uint32_t*, int32_t) {
    return 0;
}

#endif
