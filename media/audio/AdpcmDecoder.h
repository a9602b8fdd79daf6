// SWF ADPCM (codec 1): a 2-bit code-size field (codes of 2 to 5 bits), then
// packets of 4096 samples per channel. Each packet starts, per channel, with
// the first sample (signed 16 bits) and a 6-bit step index, followed by 4095
// codes per channel, interleaved code by code, most significant bit first.
// Only 16-bit sounds decode.
#pragma once

#include "media/audio/SoundDecoder.h"

class AdpcmDecoder final : public SoundDecoder {
public:
    static constexpr int32_t kPacketSamples = 4096;

    // Decodes into the destination; without one, skips (only ever asked
    // right after a set-up with reset): whole packets are passed over by
    // their size in bits, the rest is decoded and dropped. Data that runs out
    // leaves the rest of the destination silent; the count asked is still
    // answered.
    int32_t decompress(uint8_t* destination, int32_t samples) override;
    void detachData() override;

protected:
    void init(SoundRecord* sound, bool reset) override;

private:
    // The top n buffered bits (0 without consuming when fewer are left).
    uint32_t readBits(int n);
    int32_t readSigned16();
    void skipBits(int64_t n);
    void fillBits();
    int16_t expand(int channel, uint32_t code);
    void skip(int32_t samples);
    // Decodes `samples` samples into `out` (null: dropped); false when the
    // data ran out first.
    bool decode(int16_t* out, int32_t samples);

    bool m_stereo = false;
    int32_t m_sampleBytes = 0;
    int32_t m_codeBits = 0;  // 2..5, 0 until read
    int32_t m_predicted[2] = {};
    int32_t m_stepIndex[2] = {};
    int32_t m_sampleNumber = 0;
    uint32_t m_bitBuffer = 0;
    int32_t m_bitCount = 0;
    const uint8_t* m_end = nullptr;
};
