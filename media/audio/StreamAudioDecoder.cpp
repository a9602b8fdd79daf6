#include "media/audio/StreamAudioDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "media/audio/MonoUpsampler.h"
#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundFormat.h"
#include "net/stream/MediaSample.h"

namespace {

// A streaming format's samples per packet when its packets do not tell.
constexpr int32_t kStreamingPacketLimit = 88200;
// Draining a decoder after a seek: this many bytes a read.
constexpr int32_t kDrainBytes = 512;

}  // namespace

StreamAudioDecoder::~StreamAudioDecoder() {
    dropHeld();
}

bool StreamAudioDecoder::decodesWholePackets() const {
    switch (uint32_t(m_info.audioFormat) & soundformat::kCodecMask) {
        case soundformat::kNellymoser16k:
        case soundformat::kNellymoser8k:
        case soundformat::kNellymoser:
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
        case soundformat::kSpeex:
            return true;
        default:
            return false;
    }
}

bool StreamAudioDecoder::open(const MediaStreamInfo& info, AudioStreamFormat& format) {
    if (info.mode != MediaStreamInfo::kPredecodedMode)
        return false;
    m_info = info;
    m_format = format;
    setUp();
    format = m_format;
    return m_decoder != nullptr;
}

bool StreamAudioDecoder::reopen(const MediaStreamInfo& info, AudioStreamFormat& format) {
    if (m_busy) {
        format = m_format;
        return true;
    }
    dropHeld();
    return open(info, format);
}

void StreamAudioDecoder::setUp() {
    const uint32_t soundFormat = uint32_t(m_info.audioFormat) & soundformat::kCodecMask;
    m_decoder = m_cache.decoderFor(soundFormat);
    m_stretched = false;
    switch (soundFormat) {
        case soundformat::kNellymoser16k:
            m_format.sampleRate = 22050;
            break;
        case soundformat::kSpeex:
            m_format.sampleRate = 22050;
            m_stretched = true;
            break;
        case soundformat::kNellymoser8k:
            m_format.sampleRate = 11025;
            break;
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
            m_format.sampleRate = 11025;
            m_stretched = true;
            break;
        default:
            break;
    }
    // The compressed codecs' decoders write 16-bit samples whatever the
    // size bit says: a layout of 8-bit samples would be overrun.
    if (soundFormat != soundformat::kPcmNative && soundFormat != soundformat::kPcmLittleEndian)
        m_format.bytesPerSample = 2;
    if (decodesWholePackets() && m_wholePacket.size() < size_t(kStretchedPacketBytes))
        m_wholePacket.assign(size_t(kStretchedPacketBytes), 0);
    m_flvByte = uint8_t(soundFormat |
                        uint32_t(flvAudioFlagsCode(m_format.sampleRate, m_format.channels, m_format.bytesPerSample)));
    m_frameBytes = std::max(1, m_format.frameBytes());
    m_firstPacket = true;
    m_busy = false;
    m_record.reset();
    m_record.format = m_flvByte;
    m_produced = 0;
    m_read = 0;
}

void StreamAudioDecoder::dropHeld() {
    if (m_held == nullptr)
        return;
    // The decoder keeps what it has yet to read of the data, which goes now.
    if (m_decoder != nullptr)
        m_decoder->detachData();
    m_record.data = nullptr;
    m_record.dataLength = 0;
    m_held->release();
    m_held = nullptr;
    m_busy = false;
}

int StreamAudioDecoder::decode(MediaSample* sample) {
    if (m_busy || m_decoder == nullptr)
        return 0;
    if (sample->kind == MediaSample::kAudioFormatChange) {
        sample->release();
        return 1;
    }
    m_held = sample;
    const int32_t payload = sample->length > 0 ? int32_t(sample->length) - 1 : 0;
    SoundRecord::setStreamFormat(&m_record, m_flvByte, payload, m_firstPacket, 2, 16);
    m_record.data = payload > 0 ? sample->data + 1 : nullptr;
    m_record.dataLength = payload;
    m_decoder->setup(&m_record, m_firstPacket, false);
    m_firstPacket = false;
    m_busy = true;
    m_produced = 0;
    m_read = 0;
    return 1;
}

int StreamAudioDecoder::produce(PcmRequest& request) {
    request.produced = 0;
    if (!m_busy || m_held == nullptr || m_decoder == nullptr)
        return 0;
    return decodesWholePackets() ? produceWholePacket(request) : produceStreaming(request);
}

int StreamAudioDecoder::produceWholePacket(PcmRequest& request) {
    if (m_read >= m_produced) {
        const uint32_t soundFormat = uint32_t(m_info.audioFormat) & soundformat::kCodecMask;
        const int64_t dataBytes = m_held->length > 0 ? int64_t(m_held->length) - 1 : 0;
        int64_t count = 2560;
        if (soundFormat == soundformat::kG711Alaw || soundFormat == soundformat::kG711Ulaw)
            count = 640;
        else if (soundFormat != soundformat::kSpeex)
            count = dataBytes * 4;
        if (count * m_frameBytes > kWholePacketBytes) {
            dropHeld();
            return 0;
        }
        const int32_t samples = m_decoder->decompress(m_wholePacket.data(), int32_t(count));
        if (samples <= 0) {
            dropHeld();
            return 0;
        }
        if (soundFormat == soundformat::kNellymoser) {
            m_produced = samples * m_frameBytes;
        } else {
            // The stretch reads the block as 16-bit mono: the buffer holds
            // the stretched block whatever the layout says.
            const int32_t values = samples * m_frameBytes / 2;
            m_produced = upsampleMonoInPlace(reinterpret_cast<int16_t*>(m_wholePacket.data()), values) * 2;
        }
        m_read = 0;
        if (m_produced == 0)
            return 1;
    }
    const int32_t take = std::min(request.capacity, m_produced - m_read);
    std::memcpy(request.destination, m_wholePacket.data() + m_read, size_t(std::max(take, 0)));
    m_read += take;
    request.produced = take;
    request.timeMs = int32_t(m_held->timestamp);
    if (m_read >= m_produced) {
        dropHeld();
        m_produced = 0;
        m_read = 0;
    }
    return 1;
}

int StreamAudioDecoder::produceStreaming(PcmRequest& request) {
    int32_t limit = audioSamplesPerPacket(m_info.audioFormat, *m_held, m_format);
    if (limit < 0)
        limit = kStreamingPacketLimit;
    const int32_t done = m_produced / m_frameBytes;
    const int32_t want = std::min(request.capacity / m_frameBytes, limit - done);
    const int32_t samples = want > 0 ? m_decoder->decompress(request.destination, want) : 0;
    if (samples > 0) {
        request.produced = samples * m_frameBytes;
        const int64_t rate = std::max(1, m_format.sampleRate);
        request.timeMs = int32_t(int64_t(m_produced) * 1000 / m_frameBytes / rate + m_held->timestamp);
        m_produced += request.produced;
        return 1;
    }
    const uint8_t* data = m_held->data;
    if (data != nullptr && m_decoder->refersToData(data, data + m_held->length))
        return 0;
    dropHeld();
    m_produced = 0;
    return 0;
}

void StreamAudioDecoder::reset() {
    if (m_decoder == nullptr || m_firstPacket)
        return;
    const uint32_t codec = uint32_t(m_info.audioFormat) & soundformat::kCodecMask;
    const bool buffersOutput = !decodesWholePackets() && codec != soundformat::kPcmNative &&
                               codec != soundformat::kPcmLittleEndian && codec != soundformat::kAdpcm;
    if (buffersOutput && m_held != nullptr) {
        // What the decoder buffered belongs before the seek.
        uint8_t scratch[1024];
        const int32_t step = std::max(1, kDrainBytes / m_frameBytes);
        for (int guard = 0; guard < 100000 && m_decoder->decompress(scratch, step) > 0; guard++) {
        }
    }
    if (m_held != nullptr) {
        const uint8_t* data = m_held->data;
        if (data == nullptr || !m_decoder->refersToData(data, data + m_held->length))
            dropHeld();
    }
    m_firstPacket = true;
    m_produced = 0;
    m_read = 0;
}
