// SampleStretchStage: catches up by resampling each block by n / (n - 1)
// through a sample-rate converter: mono directly, stereo as its mid and
// side signals, each through a converter of its own. Blocks of more than
// 4096 frames are not converted (0 frames).
#pragma once

#include <memory>

#include "media/audio/SampleRateConverter.h"
#include "media/audio/SampleStage.h"

class SampleStretchStage final : public SampleStage {
public:
    static constexpr int32_t kBufferSamples = 4096;

    SampleStretchStage() = default;
    int32_t drain(int16_t* destination, int32_t maximum) override;

    // The rate the converters were made for (0 before).
    int32_t rate() const { return m_first != nullptr ? m_first->rate() : 0; }
    double ratio() const { return m_ratio; }
    bool convertsSide() const { return m_side != nullptr; }

    // The rate a stream's samples are at: the rate code's, but the voice
    // formats' own (16000 Hz for Nellymoser 16 kHz and Speex, 8000 for
    // Nellymoser 8 kHz and G.711).
    static int32_t streamRate(uint32_t format);

private:
    int32_t processSamples(int16_t* samples, int32_t frames, int32_t factor, int32_t capacityBytes,
                           uint32_t format) override;

    std::unique_ptr<SampleRateConverter> m_first;
    std::unique_ptr<SampleRateConverter> m_side;
    int16_t m_input[kBufferSamples] = {};
    int16_t m_mid[kBufferSamples] = {};
    int16_t m_sideOut[kBufferSamples] = {};
    double m_ratio = 1.0;
};
