#include <algorithm>

#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegFixedPoint.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"

namespace {

// sqrt(1/2) with 12 fraction bits.
constexpr int32_t kHalfRoot = 2896;

struct StereoContext {
    const MpegAudioHeader& header;
    const MpegScaleFactors& factors;
    int32_t* left;
    int32_t* right;
    bool middleSide;
    int intensityScale;  // lower-rate streams: the right channel's scalefac_compress parity
};

void middleSide(int32_t* left, int32_t* right, int32_t start, int32_t end) {
    for (int32_t i = start; i < end; ++i) {
        const int64_t sum = static_cast<int64_t>(left[i]) + right[i];
        const int64_t difference = static_cast<int64_t>(left[i]) - right[i];
        left[i] = mpegfixed::saturate(mpegfixed::mulShort(mpegfixed::saturate(sum), kHalfRoot));
        right[i] = mpegfixed::saturate(mpegfixed::mulShort(mpegfixed::saturate(difference), kHalfRoot));
    }
}

// Lines [start, end) of one band: intensity stereo at `position` when it is
// one, else middle/side (when on) or nothing.
void processBand(const StereoContext& c, int32_t start, int32_t end, int position, int maximum) {
    const bool lower = c.header.lowerSampleRate();
    const bool intensity = lower ? position != maximum : position < 7;
    if (!intensity) {
        if (c.middleSide)
            middleSide(c.left, c.right, start, end);
        return;
    }
    if (!lower) {
        const int32_t leftGain = mpegtables::kIntensityLeft[position];
        const int32_t rightGain = mpegtables::kIntensityRight[position];
        for (int32_t i = start; i < end; ++i) {
            const int32_t x = c.left[i];
            c.left[i] = mpegfixed::mul(x, leftGain);
            c.right[i] = mpegfixed::mul(x, rightGain);
        }
        return;
    }
    if (position == 0) {
        for (int32_t i = start; i < end; ++i)
            c.right[i] = c.left[i];
        return;
    }
    const int32_t gain = mpegtables::kIntensityLsf[c.intensityScale][(position + 1) / 2 & 31];
    for (int32_t i = start; i < end; ++i) {
        const int32_t x = c.left[i];
        if (position & 1) {
            c.left[i] = mpegfixed::mul(x, gain);
            c.right[i] = x;
        } else {
            c.right[i] = mpegfixed::mul(x, gain);
        }
    }
}

bool anyNonzero(const int32_t* lines, int32_t start, int32_t end) {
    for (int32_t i = start; i < end; ++i) {
        if (lines[i] != 0)
            return true;
    }
    return false;
}

// Long bands from `fromLine` (the end of the right channel's coded lines) up
// to `limit`: intensity above the last band holding a non-zero right line.
void processLongBands(const StereoContext& c, const MpegScaleFactorBands& bands, int32_t nonzeroRight,
                      int32_t limit) {
    int sfb = 0;
    for (int b = 0; b < 22 && bands.longBands[b] < limit; ++b) {
        if (anyNonzero(c.right, bands.longBands[b],
                       std::min<int32_t>(bands.longBands[b + 1], nonzeroRight))) {
            sfb = b + 1;
        }
    }
    if (c.middleSide)
        middleSide(c.left, c.right, 0, std::min<int32_t>(bands.longBands[sfb], limit));
    for (int b = sfb; b < 22 && bands.longBands[b] < limit; ++b) {
        // The last band has no scale factor of its own: it takes the one before.
        const int source = b < 21 ? b : 20;
        processBand(c, bands.longBands[b], std::min<int32_t>(bands.longBands[b + 1], limit),
                    c.factors.longBands[source], c.factors.intensityMaxLong[source]);
    }
}

// Short bands from `firstBand`, window by window.
void processShortBands(const StereoContext& c, const MpegScaleFactorBands& bands, int firstBand,
                       bool rightAllZero) {
    for (int w = 0; w < 3; ++w) {
        int sfb = firstBand;
        if (!rightAllZero) {
            for (int b = firstBand; b < 13; ++b) {
                const int32_t width = bands.shortBands[b + 1] - bands.shortBands[b];
                const int32_t start = bands.shortBands[b] * 3 + w * width;
                if (anyNonzero(c.right, start, start + width))
                    sfb = b + 1;
            }
        }
        for (int b = firstBand; b < 13; ++b) {
            const int32_t width = bands.shortBands[b + 1] - bands.shortBands[b];
            const int32_t start = bands.shortBands[b] * 3 + w * width;
            if (b < sfb) {
                if (c.middleSide)
                    middleSide(c.left, c.right, start, start + width);
                continue;
            }
            const int source = b < 12 ? b : 11;
            processBand(c, start, start + width, c.factors.shortBands[source][w],
                        c.factors.intensityMaxShort[source]);
        }
    }
}

}  // namespace

int32_t processMpegStereo(const MpegAudioHeader& header, const MpegGranuleChannel (&g)[2],
                          const MpegScaleFactors& rightFactors, const MpegScaleFactorBands& bands,
                          int32_t* left, int32_t* right, int32_t (&nonzeroEnd)[2]) {
    if (header.stereoKind != MpegAudioHeader::kJointStereo || header.modeExtension == 0)
        return mpegerror::kNone;
    if (g[0].blockType != g[1].blockType || g[0].mixedBlock != g[1].mixedBlock ||
        g[0].windowSwitching != g[1].windowSwitching) {
        return mpegerror::kStereoBlockMismatch;
    }
    const bool intensity = (header.modeExtension & 1) != 0;
    const StereoContext c{
        header, rightFactors, left, right, (header.modeExtension & 2) != 0, g[1].scalefacCompress & 1};
    const int32_t coded = std::max(nonzeroEnd[0], nonzeroEnd[1]);
    if (!intensity) {
        middleSide(left, right, 0, coded);
    } else if (!g[1].shortBlocks()) {
        processLongBands(c, bands, nonzeroEnd[1], kMpegGranuleLines);
    } else if (!g[1].mixedBlock) {
        processShortBands(c, bands, 0, false);
    } else {
        // Mixed blocks: when the right channel's data reaches the short part,
        // the long part is plain and the short bands go window by window;
        // otherwise intensity starts in the long part and covers every short band.
        constexpr int32_t kLongPart = 36;
        const bool rightInShortPart = anyNonzero(right, kLongPart, nonzeroEnd[1]);
        if (rightInShortPart) {
            if (c.middleSide)
                middleSide(left, right, 0, kLongPart);
        } else {
            processLongBands(c, bands, nonzeroEnd[1], kLongPart);
        }
        processShortBands(c, bands, 3, !rightInShortPart);
    }
    // Intensity and middle/side spread the data over both channels.
    const int32_t reach = intensity ? kMpegGranuleLines : coded;
    nonzeroEnd[0] = nonzeroEnd[1] = reach;
    return mpegerror::kNone;
}
