#include "media/audio/VoiceTranscoder.h"

#include <algorithm>
#include <vector>

#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"
#include "net/stream/MediaMessage.h"

namespace {

// 16-bit mono PCM at 22050 and 11025 Hz.
constexpr uint8_t kPcm22kFormat = 0x0A;
constexpr uint8_t kPcm11kFormat = 0x06;
// The stretch from the voice rates (16 and 8 kHz) to those.
constexpr int32_t kStretchOut = 352;
constexpr int32_t kStretchIn = 256;
// Decoded in pieces of one Nellymoser block: its decoder delivers whole
// requests only.
constexpr int32_t kDecodePiece = 256;

}  // namespace

void VoiceTranscoder::destroy() {
    delete m_decoder;
    m_decoder = nullptr;
    m_codec = 0xFFFFFFFF;
}

bool VoiceTranscoder::transcodes(uint8_t format) {
    switch (soundformat::codec(format)) {
        case soundformat::kNellymoser16k:
        case soundformat::kNellymoser8k:
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
        case soundformat::kSpeex:
            return true;
        default:
            return false;
    }
}

MediaMessage* VoiceTranscoder::transcode(const MediaMessage& message) {
    if (message.length() < 1 || !transcodes(message.data()[0]))
        return nullptr;
    const uint8_t format = message.data()[0];
    const uint32_t codec = soundformat::codec(format);
    if (codec != m_codec) {
        delete m_decoder;
        m_decoder = createSoundDecoder(codec);
        m_codec = codec;
        m_sound.reset();
    }
    if (m_decoder == nullptr)
        return nullptr;
    m_sound.format = format;
    m_sound.data = message.data() + 1;
    m_sound.dataLength = int32_t(message.length()) - 1;
    m_decoder->setup(&m_sound, false, false);
    std::vector<int16_t> samples;
    int16_t piece[kDecodePiece];
    for (;;) {
        const int32_t n = m_decoder->decompress(reinterpret_cast<uint8_t*>(piece), kDecodePiece);
        if (n <= 0)
            break;
        samples.insert(samples.end(), piece, piece + n);
    }
    // The message goes after this call: nothing keeps pointing into it.
    m_decoder->detachData();
    m_sound.data = nullptr;
    m_sound.dataLength = 0;
    const bool wide = codec == soundformat::kNellymoser16k || codec == soundformat::kSpeex;
    const int32_t count = int32_t(samples.size());
    const int32_t outCount = int32_t(int64_t(count) * kStretchOut / kStretchIn);
    samples.resize(size_t(outCount));
    upsample(samples.data(), count, outCount);

    MediaMessage* pcm = MediaMessage::create(uint32_t(1 + 2 * outCount));
    pcm->setType(message.type());
    pcm->setTimestamp(message.timestamp());
    pcm->setStreamId(message.streamId());
    pcm->setLength(uint32_t(1 + 2 * outCount));
    pcm->data()[0] = wide ? kPcm22kFormat : kPcm11kFormat;
    for (int32_t i = 0; i < outCount; i++) {
        const uint16_t v = uint16_t(samples[size_t(i)]);
        pcm->data()[1 + 2 * i] = uint8_t(v);
        pcm->data()[2 + 2 * i] = uint8_t(v >> 8);
    }
    return pcm;
}

void VoiceTranscoder::upsample(int16_t* samples, int32_t count, int32_t outCount) {
    if (count <= 0 || outCount <= count)
        return;
    // From the end backwards: every output lies at or after its input.
    for (int32_t i = outCount - 1; i >= 0; i--) {
        if (i == outCount - 1) {
            samples[i] = samples[count - 1];
            continue;
        }
        const int64_t position = int64_t(i) * count;  // x outCount
        const int32_t at = int32_t(position / outCount);
        const int64_t fraction = position % outCount;
        const int32_t a = samples[at];
        const int32_t b = samples[std::min(at + 1, count - 1)];
        samples[i] = int16_t(a + (b - a) * fraction / outCount);
    }
}
