#include "media/audio/SampleDropStage.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SoundFormat.h"

int32_t SampleDropStage::processSamples(int16_t* samples, int32_t frames, int32_t factor, int32_t capacityBytes,
                                        uint32_t format) {
    const int32_t frameBytes = soundformat::bytesPerFrame(format);
    const int32_t count = std::min(frames, capacityBytes / frameBytes);
    if (factor <= 0)
        return count;
    auto* bytes = reinterpret_cast<uint8_t*>(samples);
    int32_t out = 0;
    for (int32_t i = 0; i < count; i++) {
        if (i % factor == 0)
            continue;
        if (out != i)
            std::memmove(bytes + out * frameBytes, bytes + i * frameBytes, size_t(frameBytes));
        out++;
    }
    return out;
}
