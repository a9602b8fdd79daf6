// G.711 sounds (codecs 7 A-law and 8 mu-law). Coded bytes pass through a
// ring of 1280 bytes; each record is taken into it once per set-up, and a
// record that does not fit below the ring's end is not taken. Delivered
// frames feed the loss concealer, which stands in for lost packets.
#pragma once

#include "media/audio/SoundDecoder.h"
#include "media/audio/codecs/G711Concealer.h"

class G711Decoder final : public SoundDecoder {
public:
    static constexpr int32_t kRingBytes = 1280;

    int32_t decompress(uint8_t* destination, int32_t samples) override;
    // Decodes what there is; with nothing, synthesizes one frame of the
    // concealer's size (at most `samples`).
    int32_t concealLoss(uint8_t* destination, int32_t samples) override;

protected:
    void init(SoundRecord* sound, bool reset) override;

private:
    bool ringEmpty() const { return m_fillEnd < 0; }
    // Appends the record's data at the fill end when it fits.
    bool takeRecord();

    uint8_t m_ring[kRingBytes] = {};
    int32_t m_readPos = -1;
    int32_t m_fillEnd = -1;  // -1: empty
    bool m_taken = false;
    G711Concealer m_concealer;
};
