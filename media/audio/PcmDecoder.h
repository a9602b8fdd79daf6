// Linear PCM (codecs 0 and 3): the samples are copied as they are. Past the
// end of the data the decoder writes silence but still counts the samples,
// so a sound whose declared count overstates its data ends on time.
#pragma once

#include "media/audio/SoundDecoder.h"

class PcmDecoder final : public SoundDecoder {
public:
    int32_t decompress(uint8_t* destination, int32_t samples) override;

protected:
    void init(SoundRecord* sound, bool reset) override;

private:
    int32_t m_frameBytes = 0;
    int64_t m_position = 0;  // frames delivered
    int32_t m_limit = 0;     // frames the sound lasts (its count, or its data when unknown); 0 = none
};
