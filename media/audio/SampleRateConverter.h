// SampleRateConverter: 16-bit samples of one channel resampled by a ratio
// (input samples a step of output) with linear interpolation, streaming:
// the last input sample and the position carry over from block to block.
// Output that does not fit the caller's room is held for the next call.
#pragma once

#include <cstdint>
#include <vector>

class SampleRateConverter {
public:
    // The most output it holds; past that the oldest goes.
    static constexpr int32_t kHeldLimit = 4096;

    SampleRateConverter(double ratio, int32_t rate) : m_ratio(ratio), m_rate(rate) {}

    void setRatio(double ratio) { m_ratio = ratio; }
    double ratio() const { return m_ratio; }
    int32_t rate() const { return m_rate; }
    // Converts `count` samples; writes held output first, then new output,
    // at most `room` samples; answers how many it wrote.
    int32_t convert(const int16_t* input, int32_t count, int16_t* output, int32_t room);
    int32_t heldCount() const { return int32_t(m_held.size()); }
    // Up to `maximum` held samples into `destination`; answers how many.
    int32_t takeHeld(int16_t* destination, int32_t maximum);

private:
    double m_ratio;
    int32_t m_rate;
    bool m_started = false;
    int16_t m_previous = 0;
    // Position of the next output sample, counted from m_previous (0) over
    // the block after it (1 to count).
    double m_position = 1.0;
    std::vector<int16_t> m_held;
};
