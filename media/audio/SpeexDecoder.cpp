#include "media/audio/SpeexDecoder.h"

#include <speex/speex.h>

#include <algorithm>
#include <cstring>

#include "media/audio/SoundRecord.h"

namespace {

// Fewer bits than this cannot hold another frame.
constexpr int kMinFrameBits = 20;
// Unread bits past this are stale: the buffer starts afresh.
constexpr int kStaleBits = 10000;

}  // namespace

SpeexDecoder::SpeexDecoder() {
    speex_bits_init(&m_bits);
    m_decoderState = speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
    int enhance = 1;
    speex_decoder_ctl(m_decoderState, SPEEX_SET_ENH, &enhance);
}

SpeexDecoder::~SpeexDecoder() {
    speex_decoder_destroy(m_decoderState);
    speex_bits_destroy(&m_bits);
}

void SpeexDecoder::init(SoundRecord*, bool) {
    m_packetLoaded = false;
}

int32_t SpeexDecoder::decompress(uint8_t* destination, int32_t samples) {
    if (!m_packetLoaded && m_sound != nullptr && m_sound->data != nullptr && m_sound->dataLength > 0) {
        speex_bits_read_from(&m_bits, reinterpret_cast<const char*>(m_sound->data), m_sound->dataLength);
        m_packetLoaded = true;
    }
    int16_t* out = reinterpret_cast<int16_t*>(destination);
    int32_t delivered = 0;
    while (delivered < samples) {
        if (m_framePos >= kFrameSamples) {
            if (speex_bits_remaining(&m_bits) < kMinFrameBits)
                break;
            std::memset(m_frame, 0, sizeof(m_frame));
            if (speex_decode_int(m_decoderState, &m_bits, m_frame) < 0)
                break;
            m_framePos = 0;
        }
        const int32_t count = std::min(kFrameSamples - m_framePos, samples - delivered);
        if (out != nullptr)
            std::memcpy(out + delivered, m_frame + m_framePos, size_t(count) * sizeof(int16_t));
        m_framePos += count;
        delivered += count;
    }
    if (speex_bits_remaining(&m_bits) > kStaleBits)
        speex_bits_reset(&m_bits);
    return delivered;
}

int32_t SpeexDecoder::concealLoss(uint8_t* destination, int32_t samples) {
    int16_t frame[kFrameSamples];
    speex_decode_int(m_decoderState, nullptr, frame);
    const int32_t count = std::min(samples, kFrameSamples);
    if (destination != nullptr)
        std::memcpy(destination, frame, size_t(std::max(count, 0)) * sizeof(int16_t));
    return count;
}

int32_t SpeexDecoder::activity() {
    int32_t value = 0;
    speex_decoder_ctl(m_decoderState, SPEEX_GET_ACTIVITY, &value);
    return value;
}
