// FrameDropper: the rate adapter that removes every n-th frame (n the
// catch-up factor), counting across calls so that the gaps stay even.
#pragma once

#include "media/video/RateAdapter.h"

class FrameDropper final : public RateAdapter {
public:
    int32_t process(uint8_t* frames, int32_t decoded, int32_t factor, int32_t capacityBytes,
                    const SoundRecord& sound) override;

private:
    // Frames kept since the last one dropped.
    int32_t m_kept = 0;
};
