// In-place conversions of a channel's block towards the output format, one
// step at a time: each works backwards from the end of the block, so the
// block's buffer must have room for the grown result.
#pragma once

#include <cstdint>

// Doubles the rate of `frames` frames of `format`: frame 2k+1 is source
// frame k, frame 2k the average of source frames k-1 and k, frame 0 the
// average of `previousFrame` (the frame before the block) and frame 0.
void upsampleOctave(uint8_t* block, int32_t frames, uint32_t format, const uint8_t* previousFrame);
// Unsigned 8-bit samples to signed 16-bit: (u - 128) x 256.
void widenTo16Bit(uint8_t* block, int32_t samples);
// Mono 16-bit frames to stereo: each sample in both channels.
void monoToStereo16(uint8_t* block, int32_t frames);
