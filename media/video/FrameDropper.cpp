#include "media/video/FrameDropper.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"

int32_t FrameDropper::process(uint8_t* frames, int32_t decoded, int32_t factor, int32_t capacityBytes,
                              const SoundRecord& sound) {
    const int32_t frameBytes = soundformat::bytesPerFrame(uint32_t(sound.format));
    const int32_t count = std::min(decoded, capacityBytes / frameBytes);
    if (factor <= 0)
        return count;
    int32_t out = 0;
    for (int32_t f = 0; f < count; f++) {
        if (++m_kept >= factor) {
            m_kept = 0;
            continue;
        }
        if (out != f)
            std::memmove(frames + out * frameBytes, frames + f * frameBytes, size_t(frameBytes));
        out++;
    }
    return out;
}
