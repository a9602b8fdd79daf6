// RunningAverage: the mean of the last eight samples of a timing, kept as
// their sum. The first sample fills all eight slots, so the average is
// meaningful from the first frame on.
#pragma once

#include <cstdint>

struct RunningAverage {
    static constexpr int32_t kSlots = 8;

    // A value above a cap that is not 0 is ignored.
    void add(uint32_t value, uint32_t cap) {
        if (cap != 0 && value > cap)
            return;
        if (index == kSlots) {
            for (uint32_t& slot : samples)
                slot = value;
            sum = value * kSlots;
            index = 0;
            return;
        }
        sum = sum - samples[index] + value;
        samples[index] = value;
        index = (index + 1) % kSlots;
    }
    uint32_t average() const { return sum / kSlots; }

    uint32_t sum = 0;
    // 8: no sample yet.
    int32_t index = kSlots;
    uint32_t samples[kSlots] = {};
};
