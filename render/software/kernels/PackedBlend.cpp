// The packed blends: 256-bit loops where the processor has them (chosen at
// run time, WideKernels), else 128-bit steps on x86-64, then the one-pixel
// rule, which stays the reference (and the whole loop on the ARM phone).
// Over keeps only the low byte of each lane, and the low byte of
// s + (d · inverse) >> 8 with d below 256 is what a 16-bit high multiply of
// d · 256 by the inverse gives, so the vector steps match the rule exactly.
// Screen's sums of products of bytes stay below 65281, so 16-bit lanes hold
// them whole (the products wrap, the sums come back in range).
#include "render/software/kernels/PackedBlend.h"

#include <algorithm>
#include <array>

#include "render/software/kernels/WideKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)

template <bool kConstant>
inline __m128i loadPacked(const uint32_t* pixels, int32_t i, __m128i colour) {
    if constexpr (kConstant) {
        return colour;
    } else {
        return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)), colour);
    }
}

// The low bytes of s + (d · (256 − sa)) >> 8 for two pixels: s widened,
// d as d · 256 (its byte in the lane's high half).
inline __m128i overLanes(__m128i s, __m128i dTimes256) {
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    __m128i scaled = _mm_mulhi_epu16(dTimes256, _mm_sub_epi16(_mm_set1_epi16(256), alpha));
    return _mm_and_si128(_mm_add_epi16(s, scaled), _mm_set1_epi16(0x00FF));
}

inline __m128i div255Lanes(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
}

// Screen of two pixels' lanes (bytes): the colour formula in every lane,
// the alpha formula in the alpha lanes.
inline __m128i screenLanes(__m128i s, __m128i d) {
    const __m128i full = _mm_set1_epi16(255);
    __m128i colours =
        div255Lanes(_mm_sub_epi16(_mm_mullo_epi16(_mm_add_epi16(s, d), full), _mm_mullo_epi16(s, d)));
    __m128i alpha = _mm_add_epi16(s, div255Lanes(_mm_mullo_epi16(d, _mm_sub_epi16(full, s))));
    // 255 under an opaque destination.
    alpha = _mm_or_si128(alpha, _mm_and_si128(_mm_cmpeq_epi16(d, full), full));
    const __m128i alphaLanes = _mm_set1_epi64x(int64_t(0xFFFF000000000000u));
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, colours), _mm_and_si128(alphaLanes, alpha));
}

template <PackedBlend kOp>
inline __m128i blendFour(__m128i s, __m128i d) {
    if constexpr (kOp == PackedBlend::Add) {
        return _mm_adds_epu8(s, d);
    } else if constexpr (kOp == PackedBlend::Screen) {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(screenLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                screenLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    } else {
        const __m128i zero = _mm_setzero_si128();
        __m128i low = overLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(zero, d));
        __m128i high = overLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(zero, d));
        __m128i over = _mm_packus_epi16(low, high);
        if constexpr (kOp == PackedBlend::OverKeepingEnds) {
            __m128i alpha = _mm_srli_epi32(s, 24);
            __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
            __m128i clear = _mm_cmpeq_epi32(alpha, zero);
            over = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, over));
            over = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, over));
        }
        return over;
    }
}

#endif

template <PackedBlend kOp, bool kConstantSource, bool kConstantDestination>
void packedLoop(PackedPixels source, PackedPixels destination, uint32_t* out, int32_t count) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i sourceColour = _mm_set1_epi32(int32_t(source.colour));
    const __m128i destinationColour = _mm_set1_epi32(int32_t(destination.colour));
    for (; i + 4 <= count; i += 4) {
        __m128i four =
            blendFour<kOp>(loadPacked<kConstantSource>(source.pixels, i, sourceColour),
                           loadPacked<kConstantDestination>(destination.pixels, i, destinationColour));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
    }
#endif
    for (; i < count; i++) {
        out[i] = blendPackedPixel(kOp, source.at(i), destination.at(i));
    }
}

template <PackedBlend kOp>
void constantLoop(PackedPixels source, PackedPixels destination, uint32_t* out, int32_t count) {
    if (count > 0) {
        std::fill(out, out + count, blendPackedPixel(kOp, source.colour, destination.colour));
    }
}

template <PackedBlend kOp>
constexpr PackedBlendLoop kLoopsOf[2][2] = {
    {packedLoop<kOp, false, false>, packedLoop<kOp, false, true>},
    {packedLoop<kOp, true, false>, constantLoop<kOp>},
};

}  // namespace

uint32_t blendPackedPixel(PackedBlend op, uint32_t source, uint32_t destination) {
    uint32_t alpha = source >> 24;
    if (op == PackedBlend::Screen) {
        auto div255 = [](uint32_t x) { return (x + (x >> 8) + 1) >> 8; };
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t s = (source >> shift) & 255, d = (destination >> shift) & 255;
            out |= div255((s + d) * 255 - s * d) << shift;
        }
        uint32_t destinationAlpha = destination >> 24;
        uint32_t outAlpha = destinationAlpha == 255 ? 255 : alpha + div255(destinationAlpha * (255 - alpha));
        return out | outAlpha << 24;
    }
    if (op == PackedBlend::OverKeepingEnds && (alpha == 0 || alpha == 255)) {
        return alpha == 0 ? destination : source;
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = (source >> shift) & 255, d = (destination >> shift) & 255;
        uint32_t byte =
            op == PackedBlend::Add ? std::min(s + d, 255u) : (s + ((d * (256 - alpha)) >> 8)) & 255;
        out |= byte << shift;
    }
    return out;
}

PackedBlendLoop packedBlendLoop(PackedBlend op, bool constantSource, bool constantDestination) {
    // Chosen once for every operation and pair of sides: the processor stays
    // the same, and a run's choice then costs one look-up.
    static const std::array<PackedBlendLoop, 16> loops = [] {
        std::array<PackedBlendLoop, 16> table{};
        for (PackedBlend each :
             {PackedBlend::Add, PackedBlend::Over, PackedBlend::OverKeepingEnds, PackedBlend::Screen}) {
            for (int sides = 0; sides < 4; sides++) {
                bool source = sides & 2, destination = sides & 1;
                PackedBlendLoop wide =
                    wideKernelsAvailable() ? widePackedBlendLoop(each, source, destination) : nullptr;
                PackedBlendLoop narrow =
                    each == PackedBlend::Add    ? kLoopsOf<PackedBlend::Add>[source][destination]
                    : each == PackedBlend::Over ? kLoopsOf<PackedBlend::Over>[source][destination]
                    : each == PackedBlend::Screen
                        ? kLoopsOf<PackedBlend::Screen>[source][destination]
                        : kLoopsOf<PackedBlend::OverKeepingEnds>[source][destination];
                table[size_t(int(each) * 4 + sides)] = wide ? wide : narrow;
            }
        }
        return table;
    }();
    return loops[size_t(int(op) * 4 + (constantSource ? 2 : 0) + (constantDestination ? 1 : 0))];
}
