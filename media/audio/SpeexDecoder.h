// Speex sounds (codec 11): wideband frames of 320 samples through libspeex,
// with perceptual enhancement. The bound record holds one packet, loaded at
// the first decode after each set-up (so that a record decoded across
// several calls is not read again from its start).
#pragma once

#include <speex/speex_bits.h>

#include "media/audio/SoundDecoder.h"

class SpeexDecoder final : public SoundDecoder {
public:
    static constexpr int32_t kFrameSamples = 320;

    SpeexDecoder();
    ~SpeexDecoder() override;

    // Loads the record's packet and delivers what its frames decode to.
    int32_t decompress(uint8_t* destination, int32_t samples) override;
    // One frame of libspeex's loss concealment.
    int32_t concealLoss(uint8_t* destination, int32_t samples) override;
    int32_t activity() override;

protected:
    void init(SoundRecord* sound, bool reset) override;

private:
    SpeexBits m_bits;
    bool m_packetLoaded = false;
    void* m_decoderState = nullptr;
    int16_t m_frame[kFrameSamples] = {};
    int32_t m_framePos = kFrameSamples;  // kFrameSamples: empty
};
