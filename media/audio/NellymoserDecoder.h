// Nellymoser sounds (codecs 4, 5 and 6): every 64 bytes of data are one
// block of 256 mono samples.
#pragma once

#include "media/audio/SoundDecoder.h"

struct NellymoserCodec;

class NellymoserDecoder final : public SoundDecoder {
public:
    static constexpr int32_t kBlockSamples = 256;
    static constexpr int32_t kBlockBytes = 64;

    NellymoserDecoder();
    ~NellymoserDecoder() override;

    // 0 when a block is needed and fewer than 64 bytes are left.
    int32_t decompress(uint8_t* destination, int32_t samples) override;

protected:
    void init(SoundRecord* sound, bool reset) override;

private:
    NellymoserCodec* m_codec = nullptr;
    int16_t m_block[kBlockSamples] = {};
    int32_t m_blockPos = kBlockSamples;  // kBlockSamples: empty
    int32_t m_offset = 0;                // bytes of the data consumed
};
