// The polyphase synthesis filter bank of MPEG audio: 32 subband samples per
// time slot become 32 output samples, fixed point throughout.
#pragma once

#include <cstdint>

struct MpegSynthesisState {
    static constexpr int32_t kSlots = 16;
    // Per channel and slot of the ring, the 32-point DCT of that slot's
    // subband samples rounded to 16 fraction bits (the filter's history),
    // laid out twice in the order the window reads them from slots of even
    // and of odd age (the 64 matrixed values follow from these 32 by
    // symmetry). The ring is kept twice over, slot s also at s + kSlots,
    // so that the window reads 16 consecutive slots. Kept as doubles: they are integers below 2^20, and every
    // product and sum of the filter stays an exact integer below 2^53, so
    // the filter vectorizes and gives the bits of 64-bit integer arithmetic.
    // Aligned to the cache line, so that no vector load or store of the
    // window and the DCT is split over two lines.
    alignas(64) double history[2][2 * kSlots][2][32];
    int32_t slotIndex;  // ring position of the next slot, shared by both channels
    int32_t sampleRate;
    int32_t channels;
    int32_t samplesPerChannel;
};

// Synthesizes `slots` time slots of `channels` channels: subband sample
// sb of slot t of channel c is subbands[c][t * 32 + sb]. Writes 32 x slots
// samples (28 fraction bits) to left and, for two channels, to right.
void mpegSynthesize(MpegSynthesisState& state, const int32_t (*subbands)[1152], int32_t channels,
                    int32_t slots, int32_t* left, int32_t* right);

// The wide implementation behind mpegSynthesize (AVX2 with fused
// multiply-add; call only where mpegfilters::wideAvailable()).
void mpegSynthesizeWide(MpegSynthesisState& state, const int32_t (*subbands)[1152], int32_t channels,
                        int32_t slots, int32_t* left, int32_t* right);
