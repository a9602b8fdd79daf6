#include "media/audio/codecs/MpegLayer3.h"

#include <cstring>
#include <memory>
#include <new>

#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegAudioStream.h"
#include "media/audio/codecs/MpegFrameSearch.h"
#include "media/audio/codecs/MpegLayer12.h"
#include "media/audio/codecs/MpegLayer3Granule.h"
#include "media/audio/codecs/MpegLayer3SideInfo.h"
#include "media/audio/codecs/MpegLayer3Tables.h"

namespace {

// main_data_begin of the layer III frame that starts at `next`, 0 when no
// such frame starts there. The frame search guarantees 8 bytes there.
int32_t nextMainDataBegin(const uint8_t* next) {
    MpegAudioHeader header;
    if (!isMpegSyncWord(next) || parseMpegHeaderFields(next, header) != 0 || header.layer != 3)
        return 0;
    const uint8_t* side = next + 4 + (header.hasCrc() ? 2 : 0);
    const uint32_t bits = (static_cast<uint32_t>(side[0]) << 8) | side[1];
    return static_cast<int32_t>(header.lowerSampleRate() ? bits >> 8 : bits >> 7);
}

// Keeps for the next frame the last `keep` bytes of the reservoir's content
// followed by `tail` (the part of this frame's data not appended to it).
void refillReservoir(MpegAudioStream& stream, const uint8_t* tail, int32_t tailBytes, int32_t keep) {
    if (keep <= tailBytes) {
        std::memcpy(stream.reservoir, tail + tailBytes - keep, keep);
        stream.reservoirFill = keep;
        return;
    }
    int32_t fromReservoir = keep - tailBytes;
    if (fromReservoir > stream.reservoirFill)
        fromReservoir = stream.reservoirFill;
    std::memmove(stream.reservoir, stream.reservoir + stream.reservoirFill - fromReservoir, fromReservoir);
    std::memcpy(stream.reservoir + fromReservoir, tail, tailBytes);
    stream.reservoirFill = fromReservoir + tailBytes;
}

struct Granules {
    MpegAudioHeader& header;
    MpegSideInfo& info;
    const uint8_t* mainData;
    int32_t mainBytes;
    int32_t (*samples)[1152];
    int32_t* overlap;
    int32_t (*lines)[kMpegGranuleLines];
};

int32_t decodeGranules(const Granules& f) {
    const int channels = f.header.channels();
    const MpegScaleFactorBands& bands = mpegScaleFactorBands(f.header);
    MpegBitReader reader;
    reader.start(f.mainData, f.mainData + f.mainBytes);
    int32_t error = mpegerror::kNone;
    const auto note = [&error](int32_t code) {
        if (error == mpegerror::kNone)
            error = code;
    };
    MpegScaleFactors factors[2] = {};
    int64_t position = 0;
    for (int gr = 0; gr < f.info.granules; ++gr) {
        int32_t nonzeroEnd[2] = {};
        for (int ch = 0; ch < channels; ++ch) {
            MpegGranuleChannel& g = f.info.channel[gr][ch];
            const int64_t end = position + g.part23Length;
            readMpegScaleFactors(f.header, f.info, gr, ch, reader, factors[ch]);
            if (reader.bitsFrom(f.mainData) > end)
                note(mpegerror::kScaleFactorLength);
            note(readMpegHuffmanLines(reader, f.mainData, end, g, bands, f.lines[ch], nonzeroEnd[ch]));
            requantizeMpegLines(g, factors[ch], bands, f.lines[ch], nonzeroEnd[ch]);
            reader.seek(f.mainData, end);
            position = end;
        }
        if (channels == 2) {
            const MpegGranuleChannel(&pair)[2] = f.info.channel[gr];
            const int32_t stereo =
                processMpegStereo(f.header, pair, factors[1], bands, f.lines[0], f.lines[1], nonzeroEnd);
            if (stereo != mpegerror::kNone)
                return stereo;
        }
        for (int ch = 0; ch < channels; ++ch) {
            mpegHybridFilter(f.info.channel[gr][ch], bands, f.lines[ch], nonzeroEnd[ch],
                             f.overlap + ch * kMpegGranuleLines, &f.samples[ch][gr * 18 * 32]);
        }
    }
    return error;
}

}  // namespace

int32_t decodeMpegLayer3(MpegAudioHeader& header, MpegAudioStream& stream, int32_t (*samples)[1152],
                         int32_t*& overlap) {
    if (stream.reservoir == nullptr) {
        stream.reservoir = new (std::nothrow) uint8_t[MpegAudioStream::kReservoirCapacity];
        if (stream.reservoir == nullptr)
            return mpegerror::kOutOfMemory;
        stream.reservoirFill = 0;
    }
    if (overlap == nullptr) {
        overlap = new (std::nothrow) int32_t[2 * kMpegGranuleLines]();
        if (overlap == nullptr)
            return mpegerror::kOutOfMemory;
    }
    // The granules' scratch, taken before anything changes so that a frame
    // that cannot get it is decoded again on the next call.
    std::unique_ptr<int32_t[][kMpegGranuleLines]> lines(new (std::nothrow) int32_t[2][kMpegGranuleLines]);
    if (!lines)
        return mpegerror::kOutOfMemory;

    const uint8_t* dataStart = stream.reader.position();
    const uint8_t* frameEnd = stream.scanPosition;
    const int32_t sideBytes = mpegSideInfoBytes(header);
    if (frameEnd - dataStart < sideBytes)
        return mpegerror::kSideInfoTooShort;

    int32_t error = mpegerror::kNone;
    const auto note = [&error](int32_t code) {
        if (error == mpegerror::kNone)
            error = code;
    };
    MpegSideInfo info;
    note(readMpegSideInfo(header, stream.reader, info));
    if (!mpegCrcMatches(header, stream.reader, dataStart, int64_t{sideBytes} * 8))
        note(mpegerror::kCrcMismatch);

    // The frame's own bytes after the side information; the next frame
    // claims the last `claim` of them (and of the reservoir) for itself.
    const uint8_t* own = dataStart + sideBytes;
    const int32_t ownBytes = static_cast<int32_t>(frameEnd - own);
    const int32_t begin = info.mainDataBegin;
    const int32_t nextBegin = nextMainDataBegin(frameEnd);
    const int32_t claim = begin + ownBytes < nextBegin ? 0 : nextBegin;
    const int32_t mainBytes = begin + ownBytes - claim;
    const int32_t appendable = ownBytes - claim > 0 ? ownBytes - claim : 0;

    const uint8_t* mainData = nullptr;
    int32_t appended = 0;
    if (begin == 0) {
        mainData = own;
        stream.reservoirFill = 0;
    } else if (stream.reservoirFill < begin) {
        note(mpegerror::kMainDataBegin);
    } else if (stream.reservoirFill + appendable > MpegAudioStream::kReservoirCapacity) {
        note(mpegerror::kReservoirOverflow);
    } else {
        const int32_t start = stream.reservoirFill - begin;
        std::memcpy(stream.reservoir + stream.reservoirFill, own, appendable);
        stream.reservoirFill += appendable;
        appended = appendable;
        mainData = stream.reservoir + start;
    }

    if (error == mpegerror::kNone) {
        note(decodeGranules({header, info, mainData, mainBytes, samples, overlap, lines.get()}));
    }
    refillReservoir(stream, own + appended, ownBytes - appended, nextBegin);
    return error;
}
