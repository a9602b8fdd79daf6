#include <climits>
#include <cstdint>
#include <cstring>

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

// requantize of eight lines at a time (AVX2), each with its own exponent:
// the same table entries, shifts and 64-bit gain product. A remainder of
// zero takes the gain 1.0, which scales exactly.
MPEG_WIDE_TARGET void requantizeLinesWide(const PowerTable& table, int32_t* lines, const int32_t* exponents,
                                          int32_t count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i maximum = _mm256_set1_epi32(INT32_MAX);
    const __m256i maximum64 = _mm256_set1_epi64x(INT32_MAX);
    const __m256i rounding = _mm256_set1_epi64x(int64_t{1} << 27);
    alignas(32) int32_t powers[8] = {};
    std::memcpy(powers, mpegtables::kQuarterPowers, sizeof mpegtables::kQuarterPowers);
    const __m256i quarterPowers = _mm256_load_si256(reinterpret_cast<const __m256i*>(powers));
    const __m256i firstEntries = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data()));
    const __m256i nextEntries = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data() + 8));
    for (int32_t i = 0; i < count; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lines + i));
        // Zero lines stay zero; the count1 region is mostly runs of them.
        if (_mm256_testz_si256(v, v))
            continue;
        const __m256i exponent = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(exponents + i));
        // exponent / 4 and exponent % 4 as C++ divides: toward zero.
        const __m256i quarter = _mm256_srai_epi32(
            _mm256_add_epi32(exponent, _mm256_srli_epi32(_mm256_srai_epi32(exponent, 31), 30)), 2);
        const __m256i remainder = _mm256_sub_epi32(exponent, _mm256_slli_epi32(quarter, 2));
        const __m256i gain =
            _mm256_permutevar8x32_epi32(quarterPowers, _mm256_add_epi32(remainder, _mm256_set1_epi32(3)));

        // Magnitudes below 16 find their entries in registers; a vector
        // with an escaped one reads them one by one (gathers are slow on
        // many processors).
        const __m256i magnitude = _mm256_min_epu32(_mm256_abs_epi32(v), _mm256_set1_epi32(kMaxMagnitude));
        const __m256i small = _mm256_cmpgt_epi32(_mm256_set1_epi32(16), magnitude);
        __m256i entry;
        if (_mm256_movemask_ps(_mm256_castsi256_ps(small)) == 0xFF) {
            const __m256i high = _mm256_cmpgt_epi32(magnitude, _mm256_set1_epi32(7));
            entry = _mm256_or_si256(
                _mm256_andnot_si256(high, _mm256_permutevar8x32_epi32(firstEntries, magnitude)),
                _mm256_and_si256(high, _mm256_permutevar8x32_epi32(nextEntries, magnitude)));
        } else {
            alignas(32) int32_t index[8];
            alignas(32) uint32_t entries[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(index), magnitude);
            for (int lane = 0; lane < 8; ++lane)
                entries[lane] = table[index[lane]];
            entry = _mm256_load_si256(reinterpret_cast<const __m256i*>(entries));
        }
        const __m256i mantissa =
            _mm256_and_si256(entry, _mm256_set1_epi32(static_cast<int32_t>(kMantissaMask)));
        const __m256i shift = _mm256_add_epi32(_mm256_srli_epi32(entry, 27), quarter);
        // Shifted left (up to 4 bits) or right (by 32 and more to zero);
        // from 5 bits left on, all ones cut to INT32_MAX.
        const __m256i shifted = _mm256_srlv_epi32(_mm256_sllv_epi32(mantissa, _mm256_max_epi32(shift, zero)),
                                                  _mm256_max_epi32(_mm256_sub_epi32(zero, shift), zero));
        const __m256i over = _mm256_cmpgt_epi32(shift, _mm256_set1_epi32(4));
        const __m256i value = _mm256_and_si256(_mm256_or_si256(shifted, over), maximum);
        // mpegfixed::scale on the even and the odd lanes: the values are
        // non-negative and the products below 2^60, so the rounded results
        // lie below 2^32, where saturation is again all ones cut to
        // INT32_MAX.
        const auto scaled = [&](__m256i x, __m256i factor) MPEG_WIDE_TARGET {
            const __m256i product =
                _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epu32(x, factor), rounding), 28);
            return _mm256_and_si256(_mm256_or_si256(product, _mm256_cmpgt_epi64(product, maximum64)),
                                    maximum64);
        };
        const __m256i even = scaled(value, gain);
        const __m256i odd = scaled(_mm256_srli_epi64(value, 32), _mm256_srli_epi64(gain, 32));
        const __m256i result = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
        // The sign of the line; zero lines stay zero.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lines + i), _mm256_sign_epi32(result, v));
    }
}

// Sets values[start .. end) and up to seven after them, which the next band
// sets again (the bands come in the order of their lines).
MPEG_WIDE_TARGET void fillWide(int32_t* values, int32_t start, int32_t end, int32_t value) {
    const __m256i filled = _mm256_set1_epi32(value);
    for (int32_t i = start; i < end; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + i), filled);
}

#endif

void requantizeRange(const PowerTable& table, int32_t* lines, int32_t start, int32_t end, int32_t exponent) {
    for (int32_t i = start; i < end; ++i)
        lines[i] = requantize(table, lines[i], exponent);
}

// Calls range(start, end, exponent) for the lines below nonzeroEnd, band
// by band (and window by window) in the order of the lines.
template <class Range>
void forEachBand(const MpegGranuleChannel& g, const MpegScaleFactors& factors,
                 const MpegScaleFactorBands& bands, int32_t nonzeroEnd, Range&& range) {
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
            range(bands.longBands[sfb], end, longExponent(sfb));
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
            range(bands.longBands[sfb], end, longExponent(sfb));
        }
        firstShort = 3;
        // Where short band 3 starts above line 36 (8 kHz), the lines between
        // have no scale factor.
        const int32_t gapEnd = bands.shortBands[3] * 3 < nonzeroEnd ? bands.shortBands[3] * 3 : nonzeroEnd;
        range(kLongPart, gapEnd, base);
    }
    for (int sfb = firstShort; sfb < 13; ++sfb) {
        const int32_t width = bands.shortBands[sfb + 1] - bands.shortBands[sfb];
        for (int w = 0; w < 3; ++w) {
            const int32_t start = bands.shortBands[sfb] * 3 + w * width;
            if (start >= nonzeroEnd)
                return;
            const int32_t end = start + width < nonzeroEnd ? start + width : nonzeroEnd;
            const int32_t factor = sfb < 12 ? factors.shortBands[sfb][w] : 0;
            range(start, end, base - 8 * g.subblockGain[w] - (factor << shift));
        }
    }
}

}  // namespace

void requantizeMpegLines(const MpegGranuleChannel& g, const MpegScaleFactors& factors,
                         const MpegScaleFactorBands& bands, int32_t* lines, int32_t nonzeroEnd) {
    const PowerTable& table = powerTable();
#if MPEG_WIDE_FILTERS
    if (mpegfilters::wideActive()) {
        // Each line's exponent, then all lines in one pass (those past
        // nonzeroEnd up to a whole vector are zero and stay zero; their
        // exponents are set to zero).
        alignas(32) int32_t exponents[kMpegGranuleLines + 8];
        forEachBand(g, factors, bands, nonzeroEnd, [&](int32_t start, int32_t end, int32_t exponent) {
            fillWide(exponents, start, end, exponent);
        });
        for (int32_t i = nonzeroEnd; i % 8 != 0; ++i)
            exponents[i] = 0;
        requantizeLinesWide(table, lines, exponents, nonzeroEnd);
        return;
    }
#endif
    forEachBand(g, factors, bands, nonzeroEnd, [&](int32_t start, int32_t end, int32_t exponent) {
        requantizeRange(table, lines, start, end, exponent);
    });
}
