#include "content/MpegStreamWrapper.h"

#include <algorithm>

#include "content/SwfTagCodes.h"
#include "content/SwfWriter.h"
#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"

namespace {

constexpr int64_t kStreamMixRate = 44100;
// MP3, 44.1 kHz, 16-bit, stereo.
constexpr uint8_t kStreamBlockFormat = 0x2F;
// A frame longer than this is no frame this stream can carry.
constexpr int32_t kLongestStreamFrameBits = 8407;
constexpr size_t kSkippedOnLongStreamFrame = 1050;
constexpr size_t kStreamTailBytes = 128;
constexpr int32_t kStreamStageTwips = 200;
constexpr uint16_t kStreamDeclaredFrames = 1000;

// The frame whose header the four bytes are, or false.
bool streamFrameAt(const uint8_t header[4], MpegAudioFrameInfo* info) {
    return header[0] == 0xFF && MpegAudioDecoder::parseFrameInfo(header, info) == 1;
}

void writeStreamBlock(SwfWriter& out, uint16_t samples, const uint8_t* frame, size_t length, bool silence) {
    out.beginTag(SwfTag::kSoundStreamBlock, true);
    out.writeU16(samples);
    out.writeU16(samples);
    if (silence) {
        for (size_t i = 0; i < length; i++)
            out.writeU8(0);
    } else {
        out.writeBytes(frame, length);
    }
    out.endTag();
}

}  // namespace

MpegStreamWrapper::MpegStreamWrapper() = default;

std::vector<uint8_t> MpegStreamWrapper::endTag() {
    return {0, 0};
}

void MpegStreamWrapper::writeHeader(SwfWriter& out, int contentVersion, int32_t firstSamples) {
    // The frame rate (3072) is patched once the frames' time is known.
    const uint32_t version = contentVersion == 8 ? 8 : contentVersion == 7 ? 7 : 6;
    out.writeHeader(version, kStreamStageTwips, kStreamStageTwips, 3072, kStreamDeclaredFrames);
    out.beginTag(SwfTag::kSoundStreamHead, true);
    out.writeU8(kStreamBlockFormat);
    out.writeU8(kStreamBlockFormat);
    out.writeU16(uint32_t(firstSamples) & 0xFFFF);
    out.writeU16(0);
    out.endTag();
    m_headerWritten = true;
}

void MpegStreamWrapper::takeFrames(SwfWriter& out, int contentVersion, bool moreToCome, int32_t* framesNow,
                                   double* durationNow) {
    MpegRingBuffer& ring = *m_ring;
    while (ring.size() >= 4) {
        uint8_t header[4];
        ring.peekAt(0, header, 4);
        MpegAudioFrameInfo info{};
        if (!streamFrameAt(header, &info)) {
            ring.read(nullptr, 1, true);
            continue;
        }
        if (info.frameLengthBits > kLongestStreamFrameBits) {
            ring.read(nullptr, kSkippedOnLongStreamFrame, true);
            return;
        }
        const size_t frameBytes = size_t(info.frameLengthBits / 8);
        if (frameBytes < 4 || ring.size() < frameBytes)
            return;
        if (ring.size() < frameBytes + 4) {
            if (moreToCome || ring.size() != frameBytes)
                return;
        } else {
            uint8_t next[4];
            ring.peekAt(frameBytes, next, 4);
            MpegAudioFrameInfo nextInfo{};
            if (!streamFrameAt(next, &nextInfo)) {
                ring.read(nullptr, 1, true);
                continue;
            }
        }
        std::vector<uint8_t> frame(frameBytes);
        ring.read(frame.data(), frameBytes, true);
        const int64_t scaled = m_remainder + int64_t(info.samplesPerFrame) * kStreamMixRate;
        const int64_t samples = scaled / info.sampleRate;
        m_remainder = scaled % info.sampleRate;
        const uint16_t n = uint16_t(std::min<int64_t>(samples, 0xFFFF));
        const bool first = !m_headerWritten;
        if (first)
            writeHeader(out, contentVersion, n);
        out.beginTag(SwfTag::kShowFrame, false);
        out.endTag();
        if (first)
            writeStreamBlock(out, n, nullptr, frameBytes, true);
        writeStreamBlock(out, n, frame.data(), frameBytes, false);
        const double duration = double(info.samplesPerFrame) * 1000.0 / double(info.sampleRate);
        (*framesNow)++;
        *durationNow += duration;
    }
}

std::vector<uint8_t> MpegStreamWrapper::wrap(const uint8_t* data, size_t length, int contentVersion,
                                             const TailWatcher& tail) {
    if (m_ring == nullptr)
        m_ring = std::make_unique<MpegRingBuffer>();
    SwfWriter out;
    const bool headerBefore = m_headerWritten;
    int32_t framesNow = 0;
    double durationNow = 0;
    for (size_t offset = 0; offset < length; offset += kSliceBytes) {
        const size_t slice = std::min(kSliceBytes, length - offset);
        m_ring->push(data + offset, slice);
        if (tail && m_ring->size() >= kStreamTailBytes) {
            uint8_t last[kStreamTailBytes];
            m_ring->peekAt(m_ring->size() - kStreamTailBytes, last, kStreamTailBytes);
            tail(last);
        }
        takeFrames(out, contentVersion, offset + slice < length, &framesNow, &durationNow);
    }
    m_frames += framesNow;
    m_durationMs += durationNow;
    if (!headerBefore && m_headerWritten && durationNow > 0) {
        const double rate = double(framesNow) * 1000.0 / durationNow;
        out.patchU16(kFrameRateOffset, uint32_t(std::min(rate * 256.0, 65535.0)));
    }
    if (out.failed())
        return {};
    return out.bytes();
}
