// SampleStage: how a live stream's sound catches up once it has piled up
// past its target: each newly decoded block is shortened in place by about
// one frame in n (n the catch-up factor; 0 leaves it as it is). A stereo
// stream drops frames (SampleDropStage); a mono one is resampled
// (SampleStretchStage) in a stream's own output, or time-scaled at the same
// pitch (SampleTimeScaleStage) in a mixer channel (CSoundChannel). The
// stretch and the time scaling take 16-bit samples only.
#pragma once

#include <cstdint>

class SampleStage {
public:
    virtual ~SampleStage() = default;
    SampleStage(const SampleStage&) = delete;
    SampleStage& operator=(const SampleStage&) = delete;

    // `block` holds `frames` frames of the stream's format word; the result
    // is the frames now there (at most capacityBytes' worth).
    int32_t process(uint8_t* block, int32_t frames, int32_t factor, int32_t capacityBytes, uint32_t format) {
        return processSamples(reinterpret_cast<int16_t*>(block), frames, factor, capacityBytes, format);
    }
    // Samples the stage still holds, at most `maximum`, into `destination`;
    // without one, only how many it holds.
    virtual int32_t drain(int16_t* destination, int32_t maximum) = 0;

    // The stage of a stream's own output for its format word: dropping for
    // stereo (and 8-bit) sound, stretching for 16-bit mono.
    static SampleStage* createFor(uint32_t format);

protected:
    SampleStage() = default;
    virtual int32_t processSamples(int16_t* samples, int32_t frames, int32_t factor, int32_t capacityBytes,
                                   uint32_t format) = 0;
};
