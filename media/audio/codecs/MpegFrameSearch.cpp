#include "media/audio/codecs/MpegFrameSearch.h"

#include <cstring>

#include "media/audio/codecs/MpegAudioCrc.h"
#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegAudioStream.h"
#include "media/audio/codecs/MpegAudioTables.h"

namespace {

// A frame is decoded only once this many bytes after it are in the input, so
// that the next frame's sync word confirms where it ends.
constexpr int32_t kLookahead = 8;
constexpr int32_t kFrameHeaderBytes = 4;

// Parses the header at `at`; after an invalid field the parse is repeated one
// byte further on while four bytes remain, and the first position that parses
// is taken. On success the reader is placed after the header (and its CRC word).
int32_t parseHeaderWithRetry(MpegAudioStream& stream, const uint8_t* at, MpegAudioHeader& header) {
    int32_t error = mpegerror::kSyncLost;
    for (const uint8_t* p = at; stream.inputEnd - p >= kFrameHeaderBytes; ++p) {
        error = parseMpegHeaderFields(p, header);
        if (error != mpegerror::kNone)
            continue;
        stream.reader.start(p + kFrameHeaderBytes, stream.inputEnd);
        if (header.hasCrc()) {
            header.computedCrc = mpegAudioCrc16(kMpegAudioCrcStart, p + 2, 16);
            header.storedCrc = static_cast<uint16_t>(stream.reader.read(16));
        }
        return mpegerror::kNone;
    }
    return error;
}

// Finds the free-format bit rate from the distance to the next header of the
// same layer and sample rate; 0 when none gives a usable rate.
int32_t detectFreeFormatRate(const MpegAudioStream& stream, const uint8_t* frame,
                             const MpegAudioHeader& header) {
    MpegAudioHeader other;
    for (const uint8_t* p = frame + kFrameHeaderBytes; stream.inputEnd - p >= kFrameHeaderBytes; ++p) {
        if (!isMpegSyncWord(p) || parseMpegHeaderFields(p, other) != mpegerror::kNone)
            continue;
        if (other.layer != header.layer || other.sampleRate != header.sampleRate)
            continue;
        const int64_t distance = p - frame;
        const int64_t padding = header.padding();
        int64_t estimate;
        if (header.layer == 1) {
            estimate = header.sampleRate * (distance - 4 * padding + 4) / 48;
        } else {
            const int64_t perFrame = (header.layer == 3 && header.lowerSampleRate()) ? 72 : 144;
            estimate = header.sampleRate * (distance - padding + 1) / perFrame;
        }
        if (estimate > 7999) {
            const int64_t rate = estimate / 1000 * 1000;
            if (header.layer == 3 && rate > 640000)
                return 0;
            return static_cast<int32_t>(rate);
        }
    }
    return 0;
}

// Not in sync: the first sync word with the lookahead after it, or null.
const uint8_t* searchSyncWord(const uint8_t* from, const uint8_t* end) {
    for (const uint8_t* p = from; end - p >= kLookahead; ++p) {
        if (isMpegSyncWord(p))
            return p;
    }
    return nullptr;
}

}  // namespace

int32_t parseMpegHeaderFields(const uint8_t* at, MpegAudioHeader& header) {
    std::memset(&header, 0, sizeof header);
    const uint8_t b1 = at[1], b2 = at[2], b3 = at[3];
    const int version = (b1 >> 3) & 3;
    if (version == 1)
        return mpegerror::kSyncLost;
    const int layerBits = (b1 >> 1) & 3;
    if (layerBits == 0)
        return mpegerror::kBadLayer;
    const int bitRateIndex = b2 >> 4;
    if (bitRateIndex == 15)
        return mpegerror::kBadBitRate;
    const int sampleRateIndex = (b2 >> 2) & 3;
    if (sampleRateIndex == 3)
        return mpegerror::kBadSampleRate;
    const int emphasis = b3 & 3;
    if (emphasis == 2)
        return mpegerror::kBadEmphasis;

    if (version != 3)
        header.flags |= MpegAudioHeader::kLowerSampleRate;
    if (version == 0)
        header.flags |= MpegAudioHeader::kMpeg25;
    if ((b1 & 1) == 0)
        header.flags |= MpegAudioHeader::kCrcPresent;
    if (b2 & 2)
        header.flags |= MpegAudioHeader::kPadding;
    if (b2 & 1)
        header.flags2 |= MpegAudioHeader::kPrivate;
    if (b3 & 8)
        header.flags |= MpegAudioHeader::kCopyright;
    if (b3 & 4)
        header.flags |= MpegAudioHeader::kOriginal;
    header.layer = 4 - layerBits;
    header.stereoKind = 3 - (b3 >> 6);
    header.modeExtension = (b3 >> 4) & 3;
    header.emphasis = emphasis;
    header.sampleRate = mpegSampleRate(header.lowerSampleRate(), version == 0, sampleRateIndex);
    header.bitRate = mpegBitRateKbps(header.lowerSampleRate(), header.layer, bitRateIndex) * 1000;
    if (header.stereoKind == MpegAudioHeader::kJointStereo) {
        if (header.layer != 3) {
            header.flags |= MpegAudioHeader::kJointCoding;
        } else {
            if (header.modeExtension & 1)
                header.flags |= MpegAudioHeader::kJointCoding;
            if (header.modeExtension & 2)
                header.flags |= MpegAudioHeader::kMiddleSide;
        }
    }
    return mpegerror::kNone;
}

int32_t findMpegFrame(MpegAudioStream& stream, MpegAudioHeader& header) {
    if (!stream.hasInput())
        return mpegerror::kNoInput;
    for (;;) {
        const uint8_t* candidate;
        if (stream.inSync) {
            candidate = stream.scanPosition;
            if (stream.inputEnd - candidate < kLookahead)
                return mpegerror::kNeedInput;
            if (!isMpegSyncWord(candidate)) {
                stream.frameStart = candidate;
                stream.scanPosition = candidate + 1;
                stream.inSync = false;
                return mpegerror::kSyncLost;
            }
        } else {
            candidate = searchSyncWord(stream.scanPosition, stream.inputEnd);
            if (candidate == nullptr) {
                // Nothing before the last lookahead bytes can begin a frame:
                // only those are kept for the next feed.
                if (stream.inputEnd - stream.scanPosition >= kLookahead) {
                    stream.scanPosition = stream.inputEnd - kLookahead;
                    stream.frameStart = stream.scanPosition;
                }
                return mpegerror::kNeedInput;
            }
        }

        stream.frameStart = candidate;
        stream.scanPosition = candidate + 1;
        const int32_t parsed = parseHeaderWithRetry(stream, candidate, header);
        if (parsed != mpegerror::kNone) {
            stream.inSync = false;
            return parsed;
        }

        if (header.bitRate == 0) {
            if (!(stream.inSync && stream.freeFormatRate != 0)) {
                stream.freeFormatRate = detectFreeFormatRate(stream, candidate, header);
            }
            if (stream.freeFormatRate < 8000) {
                stream.freeFormatRate = 0;
                stream.inSync = false;
                return mpegerror::kSyncLost;
            }
            header.bitRate = stream.freeFormatRate;
            header.flags |= MpegAudioHeader::kFreeFormat;
        }

        const int32_t frameBytes = mpegFrameBytes(header);
        if (stream.inputEnd - candidate < frameBytes + kLookahead) {
            stream.scanPosition = candidate;
            stream.inSync = false;
            return mpegerror::kNeedInput;
        }
        stream.scanPosition = candidate + frameBytes;
        if (isMpegSyncWord(stream.scanPosition)) {
            stream.inSync = true;
            header.flags |= MpegAudioHeader::kNextSyncFound;
            return mpegerror::kNone;
        }
        stream.scanPosition = candidate + 1;
    }
}
