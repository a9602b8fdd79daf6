// AacSilenceDecoder: AAC sound has no decoder here (the platform's hook
// offers none), so its channels play silence for the sound's length: the
// timing of a timeline or a Sound stays as it would be.
#pragma once

#include "media/audio/SoundDecoder.h"

class AacSilenceDecoder final : public SoundDecoder {
public:
    int32_t decompress(uint8_t* destination, int32_t samples) override;
};
