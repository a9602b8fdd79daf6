// Bit rates, sample rates and frame sizes of the MPEG audio standards.
#pragma once

#include <cstdint>

struct MpegAudioHeader;

// Subbands of the polyphase filter bank, in every layer.
inline constexpr int kMpegSubbands = 32;

// Kilobits per second for a bit-rate index 0..14 (0 is free format).
int32_t mpegBitRateKbps(bool lowerSampleRate, int32_t layer, int32_t index);
// Hz for a sample-rate index 0..2.
int32_t mpegSampleRate(bool lowerSampleRate, bool mpeg25, int32_t index);
// Frame length in bytes, padding included.
int32_t mpegFrameBytes(const MpegAudioHeader& header);
// 384, 576 or 1152.
int32_t mpegSamplesPerFrame(int32_t layer, bool lowerSampleRate);
