#include "media/audio/PcmDecoder.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"

void PcmDecoder::init(SoundRecord* sound, bool) {
    m_frameBytes = soundformat::bytesPerFrame(uint32_t(sound->format));
    m_position = 0;
    // A sound whose count is unknown (PCM that script converted) ends with
    // its data; a declared count plays to its end, silence past the data.
    m_limit = sound->sampleCount == SoundRecord::kUnknownSampleCount
                  ? std::max(sound->dataLength, 0) / m_frameBytes
                  : sound->sampleCount;
}

int32_t PcmDecoder::decompress(uint8_t* destination, int32_t samples) {
    if (samples <= 0)
        return 0;
    if (m_limit != 0)
        samples = int32_t(std::clamp<int64_t>(m_limit - m_position, 0, samples));
    if (destination != nullptr) {
        if (m_sound->data == nullptr)
            return 0;
        const int64_t wanted = int64_t(samples) * m_frameBytes;
        const int64_t offset = m_position * m_frameBytes;
        const int64_t copied = std::clamp<int64_t>(m_sound->dataLength - offset, 0, wanted);
        if (copied > 0)
            std::memcpy(destination, m_sound->data + offset, size_t(copied));
        std::memset(destination + copied, soundformat::is16Bit(uint32_t(m_sound->format)) ? 0 : 128,
                    size_t(wanted - copied));
    }
    m_position += samples;
    return samples;
}
