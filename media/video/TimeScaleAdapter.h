// TimeScaleAdapter: the rate adapter of mono sound. A catch-up factor n
// plays it n / (n - 1) times as fast through a TimeScaleModifier, so that
// its pitch stays; factor 0 plays at the normal rate. It owns three
// 8192-byte buffers: the input as 16-bit samples, the modifier's output,
// and the output that did not fit the caller's capacity yet.
#pragma once

#include <cstdint>

#include "media/audio/TimeScaleModifier.h"
#include "media/video/RateAdapter.h"

class TimeScaleAdapter final : public RateAdapter {
public:
    static constexpr int32_t kBufferSamples = 4096;

    TimeScaleAdapter() = default;

    int32_t process(uint8_t* frames, int32_t decoded, int32_t factor, int32_t capacityBytes,
                    const SoundRecord& sound) override;

    // The speed of a catch-up factor.
    static double speedFor(int32_t factor);
    int32_t heldSamples() const { return m_heldCount; }

private:
    // Sets the modifier up for the speed and rate, flushing what it holds
    // at the old speed into the held output.
    void prepare(double speed, int rate);
    // Appends modifier output to the held output (the oldest is dropped
    // should it overflow: a stream that far behind has lost those anyway).
    void hold(const int16_t* samples, int32_t count);

    TimeScaleModifier m_modifier{1.0, 8000};
    bool m_configured = false;
    int16_t m_input[kBufferSamples] = {};
    int16_t m_output[kBufferSamples] = {};
    int16_t m_held[kBufferSamples] = {};
    int32_t m_heldCount = 0;
};
