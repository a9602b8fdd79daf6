#include <cstring>

#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegBitReader.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"

namespace {

// MPEG-1: band groups of long blocks that scfsi can carry over.
constexpr int kScfsiGroups[5] = {0, 6, 11, 16, 21};

void readMpeg1(const MpegSideInfo& info, int32_t granule, int32_t channel, MpegBitReader& reader,
               MpegScaleFactors& factors) {
    const MpegGranuleChannel& g = info.channel[granule][channel];
    const int slen1 = mpegtables::kSlen[0][g.scalefacCompress];
    const int slen2 = mpegtables::kSlen[1][g.scalefacCompress];
    if (g.shortBlocks()) {
        int sfb = 0;
        if (g.mixedBlock) {
            for (; sfb < 8; ++sfb)
                factors.longBands[sfb] = static_cast<uint8_t>(reader.read(slen1));
            sfb = 3;
        }
        for (; sfb < 12; ++sfb) {
            const int slen = sfb < 6 ? slen1 : slen2;
            for (uint8_t& value : factors.shortBands[sfb])
                value = static_cast<uint8_t>(reader.read(slen));
        }
        std::memset(factors.shortBands[12], 0, 3);
        return;
    }
    for (int group = 0; group < 4; ++group) {
        const bool reuse = granule == 1 && info.scfsi[channel][group];
        if (reuse)
            continue;
        const int slen = group < 2 ? slen1 : slen2;
        for (int sfb = kScfsiGroups[group]; sfb < kScfsiGroups[group + 1]; ++sfb) {
            factors.longBands[sfb] = static_cast<uint8_t>(reader.read(slen));
        }
    }
    factors.longBands[21] = 0;
}

void readLowerRate(MpegGranuleChannel& g, bool intensityRight, MpegBitReader& reader,
                   MpegScaleFactors& factors) {
    int slen[4] = {};
    int table;
    bool preflag = false;
    int sfc = g.scalefacCompress;
    if (!intensityRight) {
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5, slen[1] = (sfc >> 4) % 5, slen[2] = (sfc & 15) >> 2, slen[3] = sfc & 3;
            table = 0;
        } else if (sfc < 500) {
            sfc -= 400;
            slen[0] = (sfc >> 2) / 5, slen[1] = (sfc >> 2) % 5, slen[2] = sfc & 3;
            table = 1;
        } else {
            sfc -= 500;
            slen[0] = sfc / 3, slen[1] = sfc % 3;
            table = 2;
            preflag = true;
        }
    } else {
        sfc >>= 1;
        if (sfc < 180) {
            slen[0] = sfc / 36, slen[1] = (sfc % 36) / 6, slen[2] = (sfc % 36) % 6;
            table = 3;
        } else if (sfc < 244) {
            sfc -= 180;
            slen[0] = (sfc % 64) >> 4, slen[1] = (sfc % 16) >> 2, slen[2] = sfc % 4;
            table = 4;
        } else {
            sfc -= 244;
            slen[0] = sfc / 3, slen[1] = sfc % 3;
            table = 5;
        }
    }
    // The preflag of lower-rate streams comes from scalefac_compress.
    g.preflag = preflag ? 1 : 0;

    const int kind = g.shortBlocks() ? (g.mixedBlock ? 2 : 1) : 0;
    const uint8_t* counts = mpegtables::kPartitionBands[table][kind];
    // Values in coding order: long bands, then short bands window by window.
    uint8_t values[39] = {};
    uint8_t maxima[39] = {};
    int n = 0;
    for (int part = 0; part < 4; ++part) {
        for (int i = 0; i < counts[part] && n < 39; ++i, ++n) {
            values[n] = static_cast<uint8_t>(reader.read(slen[part]));
            maxima[n] = static_cast<uint8_t>((1 << slen[part]) - 1);
        }
    }
    std::memset(factors.longBands, 0, sizeof factors.longBands);
    std::memset(factors.shortBands, 0, sizeof factors.shortBands);
    n = 0;
    if (kind == 0) {
        for (int sfb = 0; sfb < 21; ++sfb, ++n) {
            factors.longBands[sfb] = values[n];
            factors.intensityMaxLong[sfb] = maxima[n];
        }
        factors.intensityMaxLong[21] = factors.intensityMaxLong[20];
        return;
    }
    int sfb = 0;
    if (kind == 2) {
        for (; sfb < 6; ++sfb, ++n) {
            factors.longBands[sfb] = values[n];
            factors.intensityMaxLong[sfb] = maxima[n];
        }
        sfb = 3;
    }
    for (; sfb < 12; ++sfb) {
        for (int w = 0; w < 3; ++w, ++n)
            factors.shortBands[sfb][w] = values[n];
        factors.intensityMaxShort[sfb] = maxima[n - 1];
    }
    factors.intensityMaxShort[12] = factors.intensityMaxShort[11];
}

}  // namespace

void readMpegScaleFactors(const MpegAudioHeader& header, MpegSideInfo& info, int32_t granule, int32_t channel,
                          MpegBitReader& reader, MpegScaleFactors& factors) {
    if (!header.lowerSampleRate()) {
        readMpeg1(info, granule, channel, reader, factors);
        return;
    }
    const bool intensityRight = channel == 1 && (header.flags & MpegAudioHeader::kJointCoding);
    readLowerRate(info.channel[granule][channel], intensityRight, reader, factors);
}
