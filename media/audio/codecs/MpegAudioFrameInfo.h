// What the static frame-header parse tells about one MPEG audio frame
// (MpegAudioDecoder::parseFrameInfo): the content loader, sound durations and
// the Sound natives read frames with it without a decoder.
#pragma once

#include <cstdint>

struct MpegAudioFrameInfo {
    int32_t frameLengthBits;
    int32_t samplesPerFrame;  // 384, 576 or 1152
    int32_t versionIndex;     // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
    int32_t sampleRateIndex;  // 0..2
    int32_t sampleRate;       // Hz
    int32_t channels;         // 1 or 2
    float durationMs;         // samples per frame x 1000 / sample rate
};
