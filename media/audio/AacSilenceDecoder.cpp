#include "media/audio/AacSilenceDecoder.h"

#include <cstring>

#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"

int32_t AacSilenceDecoder::decompress(uint8_t* destination, int32_t samples) {
    if (samples <= 0)
        return 0;
    if (destination != nullptr && m_sound != nullptr)
        std::memset(destination, 0, size_t(samples) * size_t(soundformat::bytesPerFrame(uint32_t(m_sound->format))));
    return samples;
}
