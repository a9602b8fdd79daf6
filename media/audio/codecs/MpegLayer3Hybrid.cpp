#include <cstring>

#include "media/audio/codecs/MpegAudioTables.h"
#include "media/audio/codecs/MpegExactSums.h"
#include "media/audio/codecs/MpegFilterPath.h"
#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegFixedPoint.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"

namespace {

constexpr int kHybridSlots = 18;

// Short bands are coded band by band, window by window; the IMDCT wants
// each subband's 18 lines as six frequencies of three interleaved windows.
void reorderShortBands(const MpegScaleFactorBands& bands, int firstBand, int32_t* lines) {
    int32_t reordered[kMpegGranuleLines];
    const int32_t start = bands.shortBands[firstBand] * 3;
    const int32_t count = kMpegGranuleLines - start;
    for (int sfb = firstBand; sfb < 13; ++sfb) {
        const int32_t bandStart = bands.shortBands[sfb];
        const int32_t width = bands.shortBands[sfb + 1] - bandStart;
        for (int w = 0; w < 3; ++w) {
            for (int32_t f = 0; f < width; ++f) {
                reordered[3 * (bandStart + f) + w - start] = lines[3 * bandStart + w * width + f];
            }
        }
    }
    std::memcpy(lines + start, reordered, count * sizeof(int32_t));
}

void aliasReduce(int32_t* lines, int boundaries) {
#if MPEG_WIDE_FILTERS
    if (mpegfilters::wideActive()) {
        mpegAliasReduceWide(lines, boundaries);
        return;
    }
#endif
    for (int sb = 0; sb < boundaries; ++sb) {
        int32_t* lower = lines + 18 * sb;
        int32_t* upper = lines + 18 * (sb + 1);
        for (int i = 0; i < 8; ++i) {
            const int32_t a = lower[17 - i];
            const int32_t b = upper[i];
            lower[17 - i] = mpegfixed::saturate(mpegfixed::mulShort(a, mpegtables::kAliasCs[i]) -
                                                mpegfixed::mulShort(b, mpegtables::kAliasCa[i]));
            upper[i] = mpegfixed::saturate(mpegfixed::mulShort(b, mpegtables::kAliasCs[i]) +
                                           mpegfixed::mulShort(a, mpegtables::kAliasCa[i]));
        }
    }
}

// The long-block IMDCT matrix transposed ([k][row]), so that its sums run
// over contiguous rows; rows of zeros round the 18 up to whole groups.
constexpr int kImdctGroups = (18 + mpegsums::kLanes - 1) / mpegsums::kLanes;
struct TransposedImdct {
    double coefficient[18][kImdctGroups * mpegsums::kLanes];
};

TransposedImdct makeTransposedImdct() {
    TransposedImdct t{};
    for (int row = 0; row < 18; ++row) {
        for (int k = 0; k < 18; ++k)
            t.coefficient[k][row] = mpegtables::kImdctLong[row][k];
    }
    return t;
}

const TransposedImdct& transposedImdct() {
    static const TransposedImdct t = makeTransposedImdct();
    return t;
}

// The 36 windowed IMDCT outputs of one subband: 18 computed, the others by
// symmetry, then windowed.
void imdctLong(const int32_t* in, int typeIndex, int32_t* z) {
    const TransposedImdct& imdct = transposedImdct();
    mpegsums::DoubleGroup sums[kImdctGroups] = {};
#pragma GCC unroll 18
    for (int k = 0; k < 18; ++k)
        mpegsums::accumulateScaled<kImdctGroups>(sums, mpegfixed::roundSignal(in[k]), imdct.coefficient[k]);
    int32_t x[36];
    for (int row = 0; row < 18; ++row) {
        const int32_t value = mpegsums::saturatedOutput(sums, row);
        if (row < 9) {
            x[row] = value;
            x[17 - row] = -value;
        } else {
            x[9 + row] = value;
            x[44 - row] = value;
        }
    }
    // The window, as mulShort computes it, in a form that vectorizes: the
    // rounded signal times a 12-bit coefficient is an integer below 2^33,
    // exact in a double, then saturated.
    const int16_t* window = mpegtables::kImdctWindow[typeIndex];
    constexpr double kLimit = INT32_MAX;
    for (int i = 0; i < 36; ++i) {
        const int32_t rounded = (x[i] >> 12) + ((x[i] >> 11) & 1);
        const double product = static_cast<double>(rounded) * window[i];
        z[i] = static_cast<int32_t>(product > kLimit ? kLimit : product < -kLimit ? -kLimit : product);
    }
}

void imdctShort(const int32_t* in, int32_t* z) {
    std::memset(z, 0, 36 * sizeof(int32_t));
    for (int w = 0; w < 3; ++w) {
        int32_t rounded[6];
        for (int k = 0; k < 6; ++k)
            rounded[k] = mpegfixed::roundSignal(in[3 * k + w]);
        for (int i = 0; i < 12; ++i) {
            int64_t acc = 0;
            for (int k = 0; k < 6; ++k)
                acc += static_cast<int64_t>(rounded[k]) * mpegtables::kImdctShort[i][k];
            z[6 + 6 * w + i] = mpegfixed::saturate(z[6 + 6 * w + i] + acc);
        }
    }
}

int longTypeIndex(const MpegGranuleChannel& g) {
    if (!g.windowSwitching || g.mixedBlock)
        return 0;
    return g.blockType == 1 ? 1 : 2;
}

}  // namespace

void mpegHybridFilter(const MpegGranuleChannel& g, const MpegScaleFactorBands& bands, int32_t* lines,
                      int32_t nonzeroEnd, int32_t* overlap, int32_t* out) {
    const bool shortBlocks = g.shortBlocks();
    int activeSubbands;
    if (shortBlocks) {
        reorderShortBands(bands, g.mixedBlock ? 3 : 0, lines);
        activeSubbands = kMpegSubbands;
        if (g.mixedBlock)
            aliasReduce(lines, 1);
    } else {
        activeSubbands = (nonzeroEnd + 17) / 18;
        const int boundaries = activeSubbands < kMpegSubbands ? activeSubbands : kMpegSubbands - 1;
        aliasReduce(lines, boundaries);
        // Alias reduction spreads the last subband's data into the next.
        if (activeSubbands < kMpegSubbands && boundaries > 0)
            ++activeSubbands;
    }

#if MPEG_WIDE_FILTERS
    if (!shortBlocks && mpegfilters::wideActive()) {
        mpegLongSubbandsWide(lines, activeSubbands, longTypeIndex(g), overlap, out);
        return;
    }
#endif
    for (int sb = 0; sb < kMpegSubbands; ++sb) {
        // The subband's overlap values, one per slot.
        int32_t* stored = overlap + sb;
        if (sb >= activeSubbands) {
            for (int t = 0; t < kHybridSlots; ++t) {
                out[t * kMpegSubbands + sb] = stored[t * kMpegSubbands];
                stored[t * kMpegSubbands] = 0;
            }
        } else {
            int32_t z[36];
            if (shortBlocks && !(g.mixedBlock && sb < 2)) {
                imdctShort(lines + 18 * sb, z);
            } else {
                imdctLong(lines + 18 * sb, longTypeIndex(g), z);
            }
            for (int t = 0; t < kHybridSlots; ++t) {
                out[t * kMpegSubbands + sb] =
                    mpegfixed::saturate(static_cast<int64_t>(z[t]) + stored[t * kMpegSubbands]);
                stored[t * kMpegSubbands] = z[18 + t];
            }
        }
        if (sb & 1) {
            for (int t = 1; t < kHybridSlots; t += 2)
                out[t * kMpegSubbands + sb] = -out[t * kMpegSubbands + sb];
        }
    }
}
