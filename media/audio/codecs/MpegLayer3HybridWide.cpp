// The long-block part of the hybrid filter in AVX2 with fused multiply-add,
// four subbands at a time, one in each lane: the IMDCT's symmetric halves,
// the window, the overlap and the frequency inversion are then the same
// operation on every lane, and the output rows (slot-major) are stored
// whole. The sums are the portable filter's, exact integers in doubles.
#include "media/audio/codecs/MpegFilterPath.h"
#include "media/audio/codecs/MpegLayer3Granule.h"

#if MPEG_WIDE_FILTERS

#include <bit>
#include <cstring>

#include "media/audio/codecs/MpegAudioTables.h"
#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegWideLanes.h"

namespace {

using mpegwide::asDoubles;
using mpegwide::asIntegers;
using mpegwide::clamped;
using mpegwide::roundSignals;

constexpr int kSubbandLanes = 4;
// At most this many lines of four subbands that are not all zero take the
// IMDCT term by term; more take all 18 in one unrolled pass.
constexpr int kSparseTerms = 9;

// The long IMDCT rows and windows as doubles; a product broadcasts one
// value over the four lanes as it reads it, so that the tables stay a
// quarter of the size in the cache.
struct alignas(64) WideImdct {
    double coefficient[18][18];  // [row][k]
    double window[3][36];        // [block type index][output]
};

WideImdct makeWideImdct() {
    WideImdct t{};
    for (int row = 0; row < 18; ++row) {
        for (int k = 0; k < 18; ++k)
            t.coefficient[row][k] = mpegtables::kImdctLong[row][k];
    }
    for (int type = 0; type < 3; ++type) {
        for (int i = 0; i < 36; ++i)
            t.window[type][i] = mpegtables::kImdctWindow[type][i];
    }
    return t;
}

const WideImdct& wideImdct() {
    static const WideImdct t = makeWideImdct();
    return t;
}

// floor(x / 4096 + 1/2): (x + 2048) >> 12 of exact integers below 2^40.
MPEG_WIDE_TARGET inline __m256d roundedSignal(__m256d x) {
    return _mm256_floor_pd(_mm256_fmadd_pd(x, _mm256_set1_pd(1.0 / 4096), _mm256_set1_pd(0.5)));
}

MPEG_WIDE_TARGET inline __m256d load4(const int32_t* p) {
    return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

MPEG_WIDE_TARGET inline void store4(int32_t* p, __m256d x) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvttpd_epi32(x));
}

// The 18 lines of four subbands, rounded to 16 fraction bits, as 18
// vectors: lane l holds subband l's line k.
MPEG_WIDE_TARGET void transposedInputs(const int32_t* lines, __m256d* rounded) {
    const int32_t* row[4] = {lines, lines + 18, lines + 36, lines + 54};
    __m128i column[18];
    for (int k = 0; k < 16; k += 4) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[0] + k));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[1] + k));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[2] + k));
        const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[3] + k));
        const __m128i low01 = _mm_unpacklo_epi32(a0, a1), low23 = _mm_unpacklo_epi32(a2, a3);
        const __m128i high01 = _mm_unpackhi_epi32(a0, a1), high23 = _mm_unpackhi_epi32(a2, a3);
        column[k] = _mm_unpacklo_epi64(low01, low23);
        column[k + 1] = _mm_unpackhi_epi64(low01, low23);
        column[k + 2] = _mm_unpacklo_epi64(high01, high23);
        column[k + 3] = _mm_unpackhi_epi64(high01, high23);
    }
    const __m128i low01 = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row[0] + 16)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row[1] + 16)));
    const __m128i low23 = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row[2] + 16)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row[3] + 16)));
    column[16] = _mm_unpacklo_epi64(low01, low23);
    column[17] = _mm_unpackhi_epi64(low01, low23);
    for (int k = 0; k < 18; ++k)
        rounded[k] = roundedSignal(_mm256_cvtepi32_pd(column[k]));
}

// Four subbands from `sb`: IMDCT, window, overlap and frequency inversion.
// Bit k of `terms` is set where line k of one of them does not round to
// zero.
MPEG_WIDE_TARGET void longSubbands(const WideImdct& imdct, const int32_t* lines, uint32_t terms,
                                   int typeIndex, int32_t sb, int32_t* overlap, int32_t* out) {
    __m256d in[18];
    transposedInputs(lines, in);

    // x[0..35] from the 18 sums v: x[i] = v[i], x[17 - i] = -v[i] (i < 9);
    // x[9 + i] = x[44 - i] = v[i] (i >= 9), saturated to 32 bits.
    __m256d v[18];
    // The lines k that round to zero in all four subbands add nothing to
    // the sums: the sparse high subbands have few others, whose terms alone
    // are then taken.
    const bool sparse = std::popcount(terms) <= kSparseTerms;
    for (int block = 0; block < 18; block += 9) {
        __m256d sums[9] = {};
        if (sparse) {
            for (uint32_t rest = terms; rest != 0; rest &= rest - 1) {
                const int k = std::countr_zero(rest);
#pragma GCC unroll 9
                for (int r = 0; r < 9; ++r)
                    sums[r] = _mm256_fmadd_pd(in[k], _mm256_broadcast_sd(&imdct.coefficient[block + r][k]),
                                              sums[r]);
            }
        } else {
            // Rolled two terms at a time: the code stays small in the
            // instruction cache.
#pragma GCC unroll 2
            for (int k = 0; k < 18; ++k) {
#pragma GCC unroll 9
                for (int r = 0; r < 9; ++r)
                    sums[r] = _mm256_fmadd_pd(in[k], _mm256_broadcast_sd(&imdct.coefficient[block + r][k]),
                                              sums[r]);
            }
        }
        for (int r = 0; r < 9; ++r)
            v[block + r] = clamped(sums[r]);
    }

    const double* window = imdct.window[typeIndex];
    // The odd subbands' odd slots are negated: lanes 1 and 3.
    const __m256d oddLanes = _mm256_setr_pd(0.0, -0.0, 0.0, -0.0);
    const auto emit = [&](int t, __m256d z) MPEG_WIDE_TARGET {
        __m256d sample = clamped(_mm256_add_pd(z, load4(overlap + t * 32 + sb)));
        if (t & 1)
            sample = _mm256_xor_pd(sample, oddLanes);
        store4(out + t * 32 + sb, sample);
    };
    for (int i = 0; i < 9; ++i) {
        const __m256d up = roundedSignal(v[i]);
        const __m256d down = roundedSignal(_mm256_xor_pd(v[i], _mm256_set1_pd(-0.0)));
        emit(i, clamped(_mm256_mul_pd(up, _mm256_broadcast_sd(window + i))));
        emit(17 - i, clamped(_mm256_mul_pd(down, _mm256_broadcast_sd(window + 17 - i))));
    }
    for (int i = 9; i < 18; ++i) {
        const __m256d rounded = roundedSignal(v[i]);
        store4(overlap + (i - 9) * 32 + sb,
               clamped(_mm256_mul_pd(rounded, _mm256_broadcast_sd(window + 9 + i))));
        store4(overlap + (26 - i) * 32 + sb,
               clamped(_mm256_mul_pd(rounded, _mm256_broadcast_sd(window + 44 - i))));
    }
}

// Four subbands from `sb` with no lines: out of the overlap alone, which
// they leave empty.
MPEG_WIDE_TARGET void silentSubbands(int32_t sb, int32_t* overlap, int32_t* out) {
    const __m128i oddLanes = _mm_setr_epi32(1, -1, 1, -1);
    for (int t = 0; t < 18; ++t) {
        __m128i* stored = reinterpret_cast<__m128i*>(overlap + t * 32 + sb);
        __m128i sample = _mm_loadu_si128(stored);
        if (t & 1)
            sample = _mm_sign_epi32(sample, oddLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + t * 32 + sb), sample);
        _mm_storeu_si128(stored, _mm_setzero_si128());
    }
}

// Bit k set where line k of one of four subbands does not round to zero
// (lies outside [-2048, 2047]); none set, their IMDCT is zero and they take
// the overlap alone.
MPEG_WIDE_TARGET uint32_t codedTerms(const int32_t* lines) {
    const __m256i low = _mm256_set1_epi32(-2048), high = _mm256_set1_epi32(2047);
    const auto outside = [&](__m256i x) MPEG_WIDE_TARGET {
        return _mm256_or_si256(_mm256_cmpgt_epi32(low, x), _mm256_cmpgt_epi32(x, high));
    };
    __m256i first = _mm256_setzero_si256(), second = _mm256_setzero_si256(), last = _mm256_setzero_si256();
    for (int subband = 0; subband < kSubbandLanes; ++subband) {
        const int32_t* row = lines + 18 * subband;
        first = _mm256_or_si256(first, outside(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row))));
        second =
            _mm256_or_si256(second, outside(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8))));
        last = _mm256_or_si256(
            last,
            outside(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 16)))));
    }
    const auto bits = [](__m256i x) MPEG_WIDE_TARGET {
        return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(x)));
    };
    return bits(first) | bits(second) << 8 | (bits(last) & 3) << 16;
}

}  // namespace

MPEG_WIDE_TARGET void mpegAliasReduceWide(int32_t* lines, int boundaries) {
    __m256d cs[2], ca[2];
    asDoubles(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mpegtables::kAliasCs))),
              cs);
    asDoubles(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mpegtables::kAliasCa))),
              ca);
    // Each butterfly pairs line 17 - i of a subband with line i of the next
    // (i < 8); the pairs of different boundaries do not overlap.
    for (int sb = 0; sb < boundaries; ++sb) {
        __m256i* lower = reinterpret_cast<__m256i*>(lines + 18 * sb + 10);
        __m256i* upper = reinterpret_cast<__m256i*>(lines + 18 * sb + 18);
        const __m256i lowerLines = _mm256_loadu_si256(lower), upperLines = _mm256_loadu_si256(upper);
        // Butterflies of zero lines give zero lines: the sparse high
        // subbands have many of them.
        const __m256i either = _mm256_or_si256(lowerLines, upperLines);
        if (_mm256_testz_si256(either, either))
            continue;
        __m256d a[2], b[2], newLower[2], newUpper[2];
        asDoubles(roundSignals(mpegwide::reversed(lowerLines)), a);
        asDoubles(roundSignals(upperLines), b);
        for (int h = 0; h < 2; ++h) {
            newLower[h] = clamped(_mm256_fmsub_pd(a[h], cs[h], _mm256_mul_pd(b[h], ca[h])));
            newUpper[h] = clamped(_mm256_fmadd_pd(a[h], ca[h], _mm256_mul_pd(b[h], cs[h])));
        }
        _mm256_storeu_si256(lower, mpegwide::reversed(asIntegers(newLower)));
        _mm256_storeu_si256(upper, asIntegers(newUpper));
    }
}

MPEG_WIDE_TARGET void mpegLongSubbandsWide(const int32_t* lines, int32_t activeSubbands, int typeIndex,
                                           int32_t* overlap, int32_t* out) {
    const WideImdct& imdct = wideImdct();
    for (int32_t sb = 0; sb < kMpegSubbands; sb += kSubbandLanes) {
        if (sb >= activeSubbands) {
            silentSubbands(sb, overlap, out);
        } else if (sb + kSubbandLanes <= activeSubbands) {
            const uint32_t terms = codedTerms(lines + 18 * sb);
            if (terms == 0) {
                silentSubbands(sb, overlap, out);
            } else {
                longSubbands(imdct, lines + 18 * sb, terms, typeIndex, sb, overlap, out);
            }
        } else {
            // Subbands past the active ones take no lines: zeros give them
            // exactly the overlap alone.
            int32_t partial[18 * kSubbandLanes] = {};
            std::memcpy(partial, lines + 18 * sb, 18 * (activeSubbands - sb) * sizeof(int32_t));
            longSubbands(imdct, partial, codedTerms(partial), typeIndex, sb, overlap, out);
        }
    }
}

#endif
