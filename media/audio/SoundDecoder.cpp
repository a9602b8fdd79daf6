#include "media/audio/SoundDecoder.h"

#include "media/audio/SoundRecord.h"

void SoundDecoder::setup(SoundRecord* sound, bool reset, bool) {
    m_sound = sound;
    m_data = sound->data;
    init(sound, reset);
}
