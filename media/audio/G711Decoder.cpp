#include "media/audio/G711Decoder.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/codecs/G711.h"

void G711Decoder::init(SoundRecord*, bool) {
    m_taken = false;
}

bool G711Decoder::takeRecord() {
    if (m_taken || m_sound == nullptr || m_sound->data == nullptr || m_sound->dataLength <= 0)
        return false;
    const int32_t at = ringEmpty() ? 0 : m_fillEnd;
    if (m_sound->dataLength > kRingBytes - at)
        return false;
    std::memcpy(m_ring + at, m_sound->data, size_t(m_sound->dataLength));
    if (ringEmpty())
        m_readPos = 0;
    m_fillEnd = at + m_sound->dataLength;
    m_taken = true;
    return true;
}

int32_t G711Decoder::decompress(uint8_t* destination, int32_t samples) {
    if (ringEmpty() && !m_taken && m_sound != nullptr && m_sound->data != nullptr &&
        m_sound->dataLength > 0) {
        // The first bytes of a record too long for the ring still play.
        const int32_t length = std::min(m_sound->dataLength, kRingBytes);
        std::memcpy(m_ring, m_sound->data, size_t(length));
        m_readPos = 0;
        m_fillEnd = length;
        m_taken = true;
    }
    const bool alaw = soundformat::codec(uint32_t(m_sound->format)) == soundformat::kG711Alaw;
    int16_t* out = reinterpret_cast<int16_t*>(destination);
    int32_t delivered = 0;
    while (delivered < samples) {
        if (ringEmpty()) {
            if (!takeRecord())
                break;
            continue;
        }
        const uint8_t code = m_ring[m_readPos];
        if (out != nullptr)
            out[delivered] = alaw ? alawToLinear(code) : ulawToLinear(code);
        delivered++;
        if (++m_readPos == m_fillEnd)
            m_readPos = m_fillEnd = -1;
        else if (m_readPos == kRingBytes)
            m_readPos = 0;
    }
    if (delivered > 0 && out != nullptr)
        m_concealer.addGoodSamples(out, delivered);
    return delivered;
}

int32_t G711Decoder::concealLoss(uint8_t* destination, int32_t samples) {
    const int32_t decoded = decompress(destination, samples);
    if (decoded != 0 || destination == nullptr)
        return decoded;
    const int32_t frame = m_concealer.frameSize();
    if (frame <= 0)
        return 0;
    // The concealer writes a whole frame: through a frame of our own when
    // the caller asked for less.
    int16_t synthesized[G711Concealer::kMaxFrameSize];
    m_concealer.concealFrame(synthesized);
    const int32_t count = std::min(frame, samples);
    std::memcpy(destination, synthesized, size_t(count) * sizeof(int16_t));
    return count;
}
