// SampleDropStage: catches up by dropping every n-th frame of each block
// (frames 0, n, 2n, ...).
#pragma once

#include "media/audio/SampleStage.h"

class SampleDropStage final : public SampleStage {
public:
    SampleDropStage() = default;
    int32_t drain(int16_t*, int32_t) override { return 0; }

private:
    int32_t processSamples(int16_t* samples, int32_t frames, int32_t factor, int32_t capacityBytes,
                           uint32_t format) override;
};
