// Hides lost G.711 frames (ITU-T G.711 Appendix I): a lost frame is made
// from the last pitch periods of the output, blended in and out and faded
// over consecutive losses. Every frame leaving the concealer is delayed by
// 30 samples, which the blend at the start of a loss needs.
#pragma once

#include <cstdint>

class G711Concealer {
public:
    static constexpr int32_t kHistoryLength = 990;
    static constexpr int32_t kDelay = 30;
    // The history holds one frame plus the delay.
    static constexpr int32_t kMaxFrameSize = kHistoryLength - kDelay;

    // Clears every field and sets frames of `frameSize` samples (1..960);
    // returns false, changing nothing, for any other size.
    bool reset(int32_t frameSize);
    int32_t frameSize() const { return frameSize_; }

    // Replaces a received frame of frameSize() samples, in place, by the
    // output 30 samples behind it, blending out a concealment that was running.
    void addGoodFrame(int16_t* frame);
    // Writes a replacement for a lost frame of frameSize() samples.
    void concealFrame(int16_t* output);

    // What the G.711 decoder gives the concealer: `count` decoded samples in
    // place. The concealer is reset for frames of min(count, 960) samples
    // when its frame size differs; longer runs go through as several frames,
    // since the history holds at most 960 samples besides the delay.
    void addGoodSamples(int16_t* samples, int32_t count);

private:
    void addGood(int16_t* frame, int32_t count);
    void store(int16_t* frame, int32_t count);
    void fetch(int16_t* out, int32_t count);
    void blendPitchBufferEnd();
    void scale(int16_t* frame) const;
    int32_t findPitch() const;
    int32_t pitchStart() const { return kHistoryLength - pitchLength_; }

    int16_t erasedCount_ = 0;
    int16_t overlapLength_ = 0;
    int16_t pitchOffset_ = 0;
    int16_t pitch_ = 0;
    int16_t pitchLength_ = 0;
    int16_t pitchBuffer_[kHistoryLength] = {};
    int16_t lastQuarter_[kDelay] = {};
    int16_t history_[kHistoryLength] = {};
    int16_t frameSize_ = 0;
    double attenuationStep_ = 0;
};
