// The synthesis filter in AVX2 with fused multiply-add. It computes the
// portable filter's sums: integer operands held in doubles, every product
// and partial sum an exact integer below 2^53, so a fused multiply-add
// rounds nothing and the output bits are the same.
#include "media/audio/codecs/MpegFilterPath.h"
#include "media/audio/codecs/MpegSynthesis.h"

#include <cstring>

#if MPEG_WIDE_FILTERS

#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegSynthesisWindow.h"
#include "media/audio/codecs/MpegWideLanes.h"

namespace {

using mpegwide::joined;
using mpegwide::reversed;
using mpegwide::roundSignals;

// The 32-point DCT as three matrix products over the rounded subband
// samples s: with u[k] = s[k] + s[31 - k] and v[k] = s[k] - s[31 - k]
// (k < 16), the even outputs y[2m] take u and the odd ones y[2m + 1] take v.
// The even rows are symmetric (m even) or antisymmetric (m odd) in k, so the
// even outputs fold once more over u[k] + u[15 - k] and u[k] - u[15 - k]
// (k < 8): the same integer sums with half the products.
//
// Each table is [k][lane]: a product broadcasts one input over a row of
// lanes. The outputs sit in lanes in the order that interleaving the three
// results twice (even rows of sums with those of differences, then with the
// odd outputs) puts into the natural order of y.
struct alignas(64) WideDct {
    double evenOfSums[8][8];         // lanes: y[4m'] for m' in kEvenLanes
    double evenOfDifferences[8][8];  // lanes: y[4m' + 2] for m' in kEvenLanes
    double odd[16][16];              // lanes: y[2m + 1] for m in kOddLanes
};

constexpr int kEvenLanes[8] = {0, 2, 4, 6, 1, 3, 5, 7};
constexpr int kOddLanes[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};

WideDct makeWideDct() {
    WideDct d{};
    for (int k = 0; k < 8; ++k) {
        for (int lane = 0; lane < 8; ++lane) {
            d.evenOfSums[k][lane] = mpegtables::kDctEven[2 * kEvenLanes[lane]][k];
            d.evenOfDifferences[k][lane] = mpegtables::kDctEven[2 * kEvenLanes[lane] + 1][k];
        }
    }
    for (int k = 0; k < 16; ++k) {
        for (int lane = 0; lane < 16; ++lane)
            d.odd[k][lane] = mpegtables::kDctOdd[kOddLanes[lane]][k];
    }
    return d;
}

const WideDct& wideDct() {
    static const WideDct d = makeWideDct();
    return d;
}

// Lane 0 of `first`, then lanes 7 down to 1 of `rest`.
MPEG_WIDE_TARGET inline __m256i firstThenReversed(__m256i first, __m256i rest) {
    const __m256i turned = _mm256_permutevar8x32_epi32(rest, _mm256_setr_epi32(0, 7, 6, 5, 4, 3, 2, 1));
    return _mm256_blend_epi32(turned, first, 0x01);
}

// Four 32-bit values from memory as doubles.
MPEG_WIDE_TARGET inline __m256d asDoubles4(const int32_t* p) {
    return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

MPEG_WIDE_TARGET inline void storeAsDoubles(double* to, __m256i x) {
    _mm256_storeu_pd(to, _mm256_cvtepi32_pd(_mm256_castsi256_si128(x)));
    _mm256_storeu_pd(to + 4, _mm256_cvtepi32_pd(_mm256_extracti128_si256(x, 1)));
}

// sums[s][g] += x[s][k] * rows[k][4g .. 4g + 3] over k < Terms, for each of
// the slots s: every row is read once for them all. Rolled two terms at a
// time, so that the code stays small in the instruction cache.
template <int Slots, int Groups, int Terms>
MPEG_WIDE_TARGET inline void multiplyAccumulate(__m256d (*sums)[Groups], const double (*x)[32], int first,
                                                const double (*rows)[4 * Groups]) {
#pragma GCC unroll 2
    for (int k = 0; k < Terms; ++k) {
        __m256d row[Groups];
        for (int g = 0; g < Groups; ++g)
            row[g] = _mm256_loadu_pd(rows[k] + 4 * g);
        for (int s = 0; s < Slots; ++s) {
            const __m256d factor = _mm256_broadcast_sd(x[s] + first + k);
            for (int g = 0; g < Groups; ++g)
                sums[s][g] = _mm256_fmadd_pd(factor, row[g], sums[s][g]);
        }
    }
}

// Exact sums saturated to 32 bits, then rounded by (x + 2^(shift - 1)) >> shift
// where `scale` is 2^-shift: the DCT's 12-bit rounding.
MPEG_WIDE_TARGET inline __m128i saturatedThenRounded(__m256d sum, double scale) {
    const __m256d scaled =
        _mm256_fmadd_pd(mpegwide::clamped(sum), _mm256_set1_pd(scale), _mm256_set1_pd(0.5));
    return _mm256_cvttpd_epi32(_mm256_floor_pd(scaled));
}

// Exact sums rounded by (x + 8) >> 4, then saturated to 32 bits: the
// window's output.
MPEG_WIDE_TARGET inline __m128i roundedThenSaturated(__m256d sum) {
    const __m256d scaled =
        _mm256_floor_pd(_mm256_fmadd_pd(sum, _mm256_set1_pd(1.0 / 16), _mm256_set1_pd(0.5)));
    return _mm256_cvttpd_epi32(mpegwide::clamped(scaled));
}

// The DCT of `Slots` consecutive slots: y[s][0..31] in four vectors of
// eight.
template <int Slots>
MPEG_WIDE_TARGET inline void dct32(const WideDct& dct, const int32_t* samples, __m256i (*y)[4]) {
    alignas(32) double inputs[Slots][32];
    for (int s = 0; s < Slots; ++s) {
        const __m256i* at = reinterpret_cast<const __m256i*>(samples + 32 * s);
        const __m256i s0 = roundSignals(_mm256_loadu_si256(at));
        const __m256i s1 = roundSignals(_mm256_loadu_si256(at + 1));
        const __m256i s2 = reversed(roundSignals(_mm256_loadu_si256(at + 2)));
        const __m256i s3 = reversed(roundSignals(_mm256_loadu_si256(at + 3)));
        const __m256i u0 = _mm256_add_epi32(s0, s3), u1 = reversed(_mm256_add_epi32(s1, s2));
        storeAsDoubles(inputs[s], _mm256_add_epi32(u0, u1));
        storeAsDoubles(inputs[s] + 8, _mm256_sub_epi32(u0, u1));
        storeAsDoubles(inputs[s] + 16, _mm256_sub_epi32(s0, s3));
        storeAsDoubles(inputs[s] + 24, _mm256_sub_epi32(s1, s2));
    }

    __m256d evenOfSums[Slots][2] = {}, evenOfDifferences[Slots][2] = {}, odd[Slots][4] = {};
    multiplyAccumulate<Slots, 2, 8>(evenOfSums, inputs, 0, dct.evenOfSums);
    multiplyAccumulate<Slots, 2, 8>(evenOfDifferences, inputs, 8, dct.evenOfDifferences);
    multiplyAccumulate<Slots, 4, 16>(odd, inputs, 16, dct.odd);

    constexpr double kScale = 1.0 / 4096;
    for (int s = 0; s < Slots; ++s) {
        const __m256i c = joined(saturatedThenRounded(evenOfSums[s][0], kScale),
                                 saturatedThenRounded(evenOfSums[s][1], kScale));
        const __m256i d = joined(saturatedThenRounded(evenOfDifferences[s][0], kScale),
                                 saturatedThenRounded(evenOfDifferences[s][1], kScale));
        const __m256i o0 =
            joined(saturatedThenRounded(odd[s][0], kScale), saturatedThenRounded(odd[s][1], kScale));
        const __m256i o1 =
            joined(saturatedThenRounded(odd[s][2], kScale), saturatedThenRounded(odd[s][3], kScale));
        const __m256i evenLow = _mm256_unpacklo_epi32(c, d), evenHigh = _mm256_unpackhi_epi32(c, d);
        y[s][0] = _mm256_unpacklo_epi32(evenLow, o0);
        y[s][1] = _mm256_unpackhi_epi32(evenLow, o0);
        y[s][2] = _mm256_unpacklo_epi32(evenHigh, o1);
        y[s][3] = _mm256_unpackhi_epi32(evenHigh, o1);
    }
}

// Runs the DCT of `Slots` consecutive slots from `samples` and keeps their
// outputs at ring positions ring[s], in the two orders the window reads
// (see MpegSignedWindow).
template <int Slots>
MPEG_WIDE_TARGET inline void addSlots(const WideDct& dct, const int32_t* samples, int32_t (*history)[2][32],
                                      const int32_t* ring) {
    __m256i y[Slots][4];
    dct32<Slots>(dct, samples, y);
    for (int s = 0; s < Slots; ++s) {
        const __m256i ordered[2][4] = {
            {y[s][2], y[s][3], firstThenReversed(y[s][0], y[s][3]), firstThenReversed(y[s][3], y[s][2])},
            {firstThenReversed(y[s][2], y[s][1]), firstThenReversed(y[s][1], y[s][0]), y[s][0], y[s][1]},
        };
        for (int parity = 0; parity < 2; ++parity) {
            for (int q = 0; q < 4; ++q)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(history[ring[s]][parity] + 8 * q),
                                    ordered[parity][q]);
        }
    }
}

using SlotRecord = int32_t[2][32];  // one slot of the history, both orders

// The window over the 16 newest slots of each of `Slots` consecutive slots
// (each window row serves them all), 32 outputs per slot. aged[i] is the
// slot i older than the last of them, so slot s reads age m from
// aged[m + Slots - 1 - s]. The outputs are taken sixteen at a time, so that
// the partial sums stay in registers. The loops over
// the halves and over pairs of ages (one of each parity) stay rolled: the
// decoder's code for a frame then stays within the instruction cache.
template <int Slots>
MPEG_WIDE_TARGET inline void applyWindow(const MpegSignedWindow& window, const SlotRecord* const* aged,
                                         int32_t* const* out) {
#pragma GCC unroll 1
    for (int half = 0; half < 32; half += 16) {
        __m256d sums[Slots][4] = {};
#pragma GCC unroll 1
        for (int pair = 0; pair < 16; pair += 2) {
            for (int parity = 0; parity < 2; ++parity) {
                const int m = pair + parity;
                // One window vector at a time for all the slots: fewer
                // values are live at once, so they stay in registers.
                const int32_t* values[Slots];
                for (int s = 0; s < Slots; ++s)
                    values[s] = (*aged[m + Slots - 1 - s])[parity] + half;
                for (int q = 0; q < 4; ++q) {
                    const __m256d row = asDoubles4(window.coefficient[m] + half + 4 * q);
                    for (int s = 0; s < Slots; ++s)
                        sums[s][q] = _mm256_fmadd_pd(asDoubles4(values[s] + 4 * q), row, sums[s][q]);
                }
            }
        }
        // 16 fraction bits of signal times 16 of window: back to 28.
        for (int s = 0; s < Slots; ++s) {
            for (int q = 0; q < 4; ++q) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out[s] + half + 4 * q),
                                 roundedThenSaturated(sums[s][q]));
            }
        }
    }
}

// `Slots` consecutive slots from slot t of one channel: DCT into the ring,
// then the window. With two, the second slot takes the ring position of the
// first one's oldest, so the values the first one's window reads there (odd
// age) are kept aside.
template <int Slots>
MPEG_WIDE_TARGET inline void synthesizeSlots(const WideDct& dct, const MpegSignedWindow& window,
                                             SlotRecord* history, int32_t first, const int32_t* samples,
                                             int32_t* out) {
    constexpr int32_t kRing = MpegSynthesisState::kSlots;
    int32_t ring[Slots];
    for (int s = 0; s < Slots; ++s)
        ring[s] = (first + s) % kRing;
    const SlotRecord* aged[15 + Slots];
    for (int i = 0; i < 15 + Slots; ++i)
        aged[i] = &history[(ring[Slots - 1] - i) & (kRing - 1)];
    alignas(16) SlotRecord oldest;
    if (Slots == 2) {
        std::memcpy(oldest[1], history[ring[1]][1], sizeof oldest[1]);
        aged[16] = &oldest;
    }
    addSlots<Slots>(dct, samples, history, ring);
    int32_t* outputs[Slots];
    for (int s = 0; s < Slots; ++s)
        outputs[s] = out + 32 * s;
    applyWindow<Slots>(window, aged, outputs);
}

}  // namespace

MPEG_WIDE_TARGET void mpegSynthesizeWide(MpegSynthesisState& state, const int32_t (*subbands)[1152],
                                         int32_t channels, int32_t slots, int32_t* left, int32_t* right) {
    const MpegSignedWindow& window = mpegSignedWindow();
    const WideDct& dct = wideDct();
    for (int32_t ch = 0; ch < channels; ++ch) {
        int32_t* out = ch == 0 ? left : right;
        int32_t t = 0;
        // Two slots at a time: their windows share the rows they read.
        for (; t + 2 <= slots; t += 2)
            synthesizeSlots<2>(dct, window, state.history[ch], state.slotIndex + t, &subbands[ch][t * 32],
                               out + t * 32);
        for (; t < slots; ++t)
            synthesizeSlots<1>(dct, window, state.history[ch], state.slotIndex + t, &subbands[ch][t * 32],
                               out + t * 32);
    }
    state.slotIndex = (state.slotIndex + slots) % MpegSynthesisState::kSlots;
}

#endif
