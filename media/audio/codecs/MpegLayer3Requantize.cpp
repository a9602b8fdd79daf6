#include <cstdint>

#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegFixedPoint.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"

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

void requantizeRange(const PowerTable& table, int32_t* lines, int32_t start, int32_t end, int32_t exponent) {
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
