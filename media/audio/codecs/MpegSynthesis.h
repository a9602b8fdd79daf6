// The polyphase synthesis filter bank of MPEG audio: 32 subband samples per
// time slot become 32 output samples, fixed point throughout.
#pragma once

#include <cstdint>

struct MpegSynthesisState {
    static constexpr int32_t kSlots = 16;
    // Per channel and slot of the ring, the 32-point DCT of that slot's
    // subband samples rounded to 16 fraction bits (the filter's history),
    // laid out in the order the window reads them from slots of even and of
    // odd age (the 64 matrixed values follow from these 32 by symmetry).
    // The values are below 2^20 in magnitude, exact as doubles: the window
    // converts them as it reads them (see MpegExactSums.h). Kept as 32-bit
    // values (8 KiB for both channels), so that the filter's data leaves
    // most of the first-level cache to the decoder's other stages. Aligned
    // to the cache line, so that no vector load of the window is split over
    // two lines.
    alignas(64) int32_t history[2][kSlots][2][32];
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
