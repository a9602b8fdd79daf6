#include <climits>
#include <cstdint>

#include "media/audio/codecs/MpegFilterPath.h"
#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegFixedPoint.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"

#if MPEG_WIDE_FILTERS
#include <immintrin.h>
#endif

namespace {

// Largest quantized magnitude: 15 plus a 13-bit escape.
constexpr int32_t kMaxMagnitude = 8206;
constexpr uint32_t kMantissaMask = (1u << 27) - 1;

// |x|^(4/3) for x = 0..8206 as a 27-bit mantissa m in [2^26, 2^27) and a
// 5-bit exponent t: the value in 28 fraction bits is m shifted left by t
// (t already counts the two bits between the mantissa's 26 fraction bits
// and the decoder's 28). Computed once with integers only.
class PowerTable {
public:
    PowerTable() {
        entries_[0] = 0;
        for (int32_t x = 1; x <= kMaxMagnitude; ++x)
            entries_[x] = compute(x);
    }
    uint32_t operator[](int32_t x) const { return entries_[x]; }
    const uint32_t* data() const { return entries_; }

private:
    using u128 = unsigned __int128;

    // floor(cbrt(n)).
    static uint64_t cubeRoot(u128 n) {
        uint64_t low = 0, high = uint64_t{1} << 43;
        while (low < high) {
            const uint64_t mid = (low + high + 1) / 2;
            if (static_cast<u128>(mid) * mid * mid <= n) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        return low;
    }

    static uint32_t compute(int32_t x) {
        const u128 fourth = static_cast<u128>(x) * x * x * x;
        // e = floor(log2(x^(4/3))): the largest e with 2^(3e) <= x^4.
        int e = 0;
        while ((static_cast<u128>(1) << (3 * (e + 1))) <= fourth)
            ++e;
        // m = round(x^(4/3) 2^(26 - e)) = round(cbrt(x^4 2^(78 - 3e))).
        const uint64_t twice = cubeRoot(fourth << (78 - 3 * e + 3));
        uint64_t m = (twice + 1) / 2;
        if (m >> 27) {
            m >>= 1;
            ++e;
        }
        return (static_cast<uint32_t>(e + 2) << 27) | static_cast<uint32_t>(m);
    }

    uint32_t entries_[kMaxMagnitude + 1];
};

const PowerTable& powerTable() {
    static const PowerTable table;
    return table;
}

// sign(v) |v|^(4/3) 2^(exponent / 4) in 28 fraction bits.
int32_t requantize(const PowerTable& table, int32_t v, int32_t exponent) {
    if (v == 0)
        return 0;
    const int32_t magnitude = v < 0 ? -v : v;
    const uint32_t entry = table[magnitude > kMaxMagnitude ? kMaxMagnitude : magnitude];
    const int32_t shift = static_cast<int32_t>(entry >> 27) + exponent / 4;
    const int32_t remainder = exponent % 4;
    int32_t value;
    if (shift >= 5) {
        value = INT32_MAX;
    } else if (shift >= 0) {
        value = static_cast<int32_t>((entry & kMantissaMask) << shift);
    } else {
        value = -shift >= 32 ? 0 : static_cast<int32_t>((entry & kMantissaMask) >> -shift);
    }
    if (remainder != 0)
        value = mpegfixed::scale(value, mpegtables::kQuarterPowers[remainder + 3]);
    return v < 0 ? -value : value;
}

#if MPEG_WIDE_FILTERS

// requantize of eight lines at a time (AVX2): the same table entries,
// shifts and 64-bit gain product, the last vector masked to the range.
MPEG_WIDE_TARGET void requantizeRangeWide(const PowerTable& table, int32_t* lines, int32_t start, int32_t end,
                                          int32_t exponent) {
    const int32_t remainder = exponent % 4;
    const __m256i shiftBase = _mm256_set1_epi32(exponent / 4);
    const __m256i gain = _mm256_set1_epi64x(mpegtables::kQuarterPowers[remainder + 3]);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i maximum = _mm256_set1_epi32(INT32_MAX);
    const __m256i maximum64 = _mm256_set1_epi64x(INT32_MAX);
    const __m256i rounding = _mm256_set1_epi64x(int64_t{1} << 27);
    for (int32_t i = start; i < end; i += 8) {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(end - i), lanes);
        const __m256i v = _mm256_maskload_epi32(lines + i, mask);
        const __m256i magnitude = _mm256_min_epu32(_mm256_abs_epi32(v), _mm256_set1_epi32(kMaxMagnitude));
        const __m256i entry =
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(table.data()), magnitude, 4);
        const __m256i mantissa =
            _mm256_and_si256(entry, _mm256_set1_epi32(static_cast<int32_t>(kMantissaMask)));
        const __m256i shift = _mm256_add_epi32(_mm256_srli_epi32(entry, 27), shiftBase);
        // Shifted left (up to 4 bits) or right (by 32 and more to zero);
        // from 5 bits left on, all ones cut to INT32_MAX.
        const __m256i zero = _mm256_setzero_si256();
        const __m256i shifted = _mm256_srlv_epi32(_mm256_sllv_epi32(mantissa, _mm256_max_epi32(shift, zero)),
                                                  _mm256_max_epi32(_mm256_sub_epi32(zero, shift), zero));
        const __m256i over = _mm256_cmpgt_epi32(shift, _mm256_set1_epi32(4));
        __m256i value = _mm256_and_si256(_mm256_or_si256(shifted, over), maximum);
        if (remainder != 0) {
            // mpegfixed::scale on the even and the odd lanes: the values are
            // non-negative and the products below 2^60, so the rounded
            // results lie below 2^32, where saturation is again all ones
            // cut to INT32_MAX.
            const auto scaled = [&](__m256i x) MPEG_WIDE_TARGET {
                const __m256i product =
                    _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epu32(x, gain), rounding), 28);
                return _mm256_and_si256(_mm256_or_si256(product, _mm256_cmpgt_epi64(product, maximum64)),
                                        maximum64);
            };
            const __m256i even = scaled(value);
            const __m256i odd = scaled(_mm256_srli_epi64(value, 32));
            value = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
        }
        // The sign of the line; zero lines stay zero.
        _mm256_maskstore_epi32(lines + i, mask, _mm256_sign_epi32(value, v));
    }
}

#endif

void requantizeRange(const PowerTable& table, int32_t* lines, int32_t start, int32_t end, int32_t exponent) {
#if MPEG_WIDE_FILTERS
    if (mpegfilters::wideActive()) {
        requantizeRangeWide(table, lines, start, end, exponent);
        return;
    }
#endif
    for (int32_t i = start; i < end; ++i)
        lines[i] = requantize(table, lines[i], exponent);
}

}  // namespace

void requantizeMpegLines(const MpegGranuleChannel& g, const MpegScaleFactors& factors,
                         const MpegScaleFactorBands& bands, int32_t* lines, int32_t nonzeroEnd) {
    const PowerTable& table = powerTable();
    const int32_t base = static_cast<int32_t>(g.globalGain) - 210;
    const int shift = 1 + g.scalefacScale;
    const auto longExponent = [&](int sfb) {
        const int32_t factor =
            sfb < 21 ? factors.longBands[sfb] + (g.preflag ? mpegtables::kPretab[sfb] : 0) : 0;
        return base - (factor << shift);
    };

    if (!g.shortBlocks()) {
        for (int sfb = 0; sfb < 22 && bands.longBands[sfb] < nonzeroEnd; ++sfb) {
            const int32_t end = bands.longBands[sfb + 1] < nonzeroEnd ? bands.longBands[sfb + 1] : nonzeroEnd;
            requantizeRange(table, lines, bands.longBands[sfb], end, longExponent(sfb));
        }
        return;
    }

    int firstShort = 0;
    if (g.mixedBlock) {
        // The first 36 lines are long bands; short bands follow from band 3.
        constexpr int32_t kLongPart = 36;
        for (int sfb = 0; bands.longBands[sfb] < kLongPart; ++sfb) {
            int32_t end = bands.longBands[sfb + 1] < kLongPart ? bands.longBands[sfb + 1] : kLongPart;
            if (end > nonzeroEnd)
                end = nonzeroEnd;
            requantizeRange(table, lines, bands.longBands[sfb], end, longExponent(sfb));
        }
        firstShort = 3;
        // Where short band 3 starts above line 36 (8 kHz), the lines between
        // have no scale factor.
        const int32_t gapEnd = bands.shortBands[3] * 3 < nonzeroEnd ? bands.shortBands[3] * 3 : nonzeroEnd;
        requantizeRange(table, lines, kLongPart, gapEnd, base);
    }
    for (int sfb = firstShort; sfb < 13; ++sfb) {
        const int32_t width = bands.shortBands[sfb + 1] - bands.shortBands[sfb];
        for (int w = 0; w < 3; ++w) {
            const int32_t start = bands.shortBands[sfb] * 3 + w * width;
            if (start >= nonzeroEnd)
                return;
            const int32_t end = start + width < nonzeroEnd ? start + width : nonzeroEnd;
            const int32_t factor = sfb < 12 ? factors.shortBands[sfb][w] : 0;
            requantizeRange(table, lines, start, end, base - 8 * g.subblockGain[w] - (factor << shift));
        }
    }
}
