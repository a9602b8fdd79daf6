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

#include <algorithm>
#include <cstdint>

#include "render/software/kernels/WideLanes.h"

namespace {

using wide::loadWide;
using wide::storeWide;

// Eight pixels' 16-bit lanes, or eight per-pixel masks spread over them.
struct WideLanes {
    __m256i low, high;
};

WIDE_TARGET inline WideLanes widen(__m256i pixels) {
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(pixels, zero), _mm256_unpackhi_epi8(pixels, zero)};
}

// Each pixel's byte in the high byte of its lanes: the row's d · 256.
WIDE_TARGET inline WideLanes widenTimes256(__m256i pixels) {
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(zero, pixels), _mm256_unpackhi_epi8(zero, pixels)};
}

WIDE_TARGET inline WideLanes widenMask(__m256i mask) {
    return {_mm256_unpacklo_epi32(mask, mask), _mm256_unpackhi_epi32(mask, mask)};
}

// (256 − alpha) · 256 in every lane of each pixel, wrapping to 0 for alpha 0.
WIDE_TARGET inline WideLanes inverseAlphaTimes256(__m256i pixels) {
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
template <bool kKeepsEnds>
WIDE_TARGET inline WideLanes memberOver(__m256i source, const WideLanes& group) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i alpha = _mm256_srli_epi32(source, 24);
    __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
    __m256i factorOf = source;
    if constexpr (kKeepsEnds) {
        factorOf = _mm256_andnot_si256(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255)), source);
        source = _mm256_andnot_si256(clear, source);
    }
    WideLanes s = widen(source), inverse = inverseAlphaTimes256(factorOf), kept = widenMask(clear);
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

// One side's eight pixels from `at` on: its pixels with its colour ORed in
// (with kMasked, only those of `lanes`), or its colour alone.
template <bool kMasked>
WIDE_TARGET inline __m256i loadSide(const uint32_t* pixels, __m256i colour, int32_t at, __m256i lanes) {
    if (!pixels) {
        return colour;
    }
    __m256i read = kMasked ? _mm256_maskload_epi32(reinterpret_cast<const int*>(pixels + at), lanes)
                           : loadWide(pixels + at);
    return _mm256_or_si256(read, colour);
}

// Over a cleared group the bottom member is its own pixels, less the clear
// ones an over keeping the ends keeps out.
template <bool kKeepsEnds>
WIDE_TARGET inline WideLanes bottomMember(__m256i source) {
    if constexpr (kKeepsEnds) {
        __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(source, 24), _mm256_setzero_si256());
        source = _mm256_andnot_si256(clear, source);
    }
    return widen(source);
}

// What the steps read, held where the stores cannot change them: each
// member's pixels or colour, below's, and the group's scale.
struct GroupSides {
    const uint32_t* sources[kMaxPackedMembers];
    __m256i colours[kMaxPackedMembers];
    const uint32_t* belowPixels;
    __m256i belowColour;
    __m256i factor;
};

// Eight pixels from `at` on, into an aligned line of `out` (with kMasked,
// only the pixels of `lanes`, wherever they lie): a group of two members,
// the most common, with their rules fixed (kPair), or of any number, each
// member's rule read as it comes.
template <bool kScaled, bool kPair, bool kBottomKeepsEnds, bool kTopKeepsEnds, bool kMasked>
WIDE_TARGET inline void groupEight(const GroupSides& sides, const PackedMember* members, int memberCount,
                                   uint32_t* out, int32_t at, __m256i lanes) {
    __m256i bottom = loadSide<kMasked>(sides.sources[0], sides.colours[0], at, lanes);
    WideLanes group;
    if constexpr (kPair) {
        group = memberOver<kTopKeepsEnds>(loadSide<kMasked>(sides.sources[1], sides.colours[1], at, lanes),
                                          bottomMember<kBottomKeepsEnds>(bottom));
    } else {
        group = members[0].keepsEnds ? bottomMember<true>(bottom) : bottomMember<false>(bottom);
        for (int k = 1; k < memberCount; k++) {
            __m256i source = loadSide<kMasked>(sides.sources[k], sides.colours[k], at, lanes);
            group = members[k].keepsEnds ? memberOver<true>(source, group) : memberOver<false>(source, group);
        }
    }
    if constexpr (kScaled) {
        group = {_mm256_mulhi_epu16(group.low, sides.factor), _mm256_mulhi_epu16(group.high, sides.factor)};
    }
    WideLanes d = widenTimes256(loadSide<kMasked>(sides.belowPixels, sides.belowColour, at, lanes));
    __m256i blended =
        _mm256_packus_epi16(groupOverLanes(group.low, d.low), groupOverLanes(group.high, d.high));
    if constexpr (kMasked) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + at), lanes, blended);
    } else {
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + at), blended);
    }
}

// The stores go whole aligned lines: a 32-byte store across two cache lines
// costs about twice one within a line, and rows are only 4-byte aligned.
// The few pixels before the first aligned store and after the last go
// through masked loads and stores, which touch no other pixel.
template <bool kScaled, bool kPair, bool kBottomKeepsEnds, bool kTopKeepsEnds>
WIDE_TARGET int32_t groupSteps(const PackedMember* members, int memberCount, int32_t multiplier,
                               PackedPixels below, uint32_t* out, int32_t count) {
    GroupSides sides;
    for (int k = 0; k < memberCount; k++) {
        sides.sources[k] = members[k].source.pixels;
        sides.colours[k] = _mm256_set1_epi32(int32_t(members[k].source.colour));
    }
    sides.belowPixels = below.pixels;
    sides.belowColour = _mm256_set1_epi32(int32_t(below.colour));
    sides.factor = _mm256_set1_epi16(int16_t(multiplier << 8));
    const __m256i all = _mm256_set1_epi32(-1);
    int32_t i = std::min(int32_t((32 - (reinterpret_cast<uintptr_t>(out) & 31)) & 31) / 4, count);
    if (i > 0) {
        groupEight<kScaled, kPair, kBottomKeepsEnds, kTopKeepsEnds, true>(sides, members, memberCount, out, 0,
                                                                          wide::firstLanes(i));
    }
    for (; i + 8 <= count; i += 8) {
        groupEight<kScaled, kPair, kBottomKeepsEnds, kTopKeepsEnds, false>(sides, members, memberCount, out,
                                                                           i, all);
    }
    if (i < count) {
        groupEight<kScaled, kPair, kBottomKeepsEnds, kTopKeepsEnds, true>(sides, members, memberCount, out, i,
                                                                          wide::firstLanes(count - i));
    }
    return count;
}

template <bool kScaled>
WIDE_TARGET int32_t scaledGroupSteps(const PackedMember* members, int memberCount, int32_t multiplier,
                                     PackedPixels below, uint32_t* out, int32_t count) {
    using Steps = int32_t (*)(const PackedMember*, int, int32_t, PackedPixels, uint32_t*, int32_t);
    constexpr Steps kPairs[2][2] = {
        {groupSteps<kScaled, true, false, false>, groupSteps<kScaled, true, false, true>},
        {groupSteps<kScaled, true, true, false>, groupSteps<kScaled, true, true, true>},
    };
    Steps steps = memberCount == 2 ? kPairs[members[0].keepsEnds][members[1].keepsEnds]
                                   : groupSteps<kScaled, false, false, false>;
    return steps(members, memberCount, multiplier, below, out, count);
}

}  // namespace

WIDE_TARGET int32_t widePackedGroupOver(const PackedMember* members, int memberCount, int32_t multiplier,
                                        PackedPixels below, uint32_t* out, int32_t count) {
    if (multiplier == 256) {
        return scaledGroupSteps<false>(members, memberCount, multiplier, below, out, count);
    }
    return scaledGroupSteps<true>(members, memberCount, multiplier, below, out, count);
}

#else

int32_t widePackedGroupOver(const PackedMember*, int, int32_t, PackedPixels, uint32_t*, int32_t) {
    return 0;
}

#endif
