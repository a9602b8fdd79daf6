#include "media/audio/MonoUpsampler.h"

int32_t stretchedSampleCount(int32_t count) {
    // 1.378125 is 441 / 320: exact in integers.
    return count > 0 ? int32_t(int64_t(count) * 441 / 320) : 0;
}

int32_t upsampleMonoInPlace(int16_t* samples, int32_t count) {
    const int32_t out = stretchedSampleCount(count);
    if (out == 0)
        return 0;
    // From the end backwards: output i reads inputs at or before i, and the
    // stretch puts output i at or after input i, so nothing is read after it
    // was overwritten.
    for (int32_t i = out - 1; i >= 0; i--) {
        const int64_t position = int64_t(i) * 320;  // in 1/441 of an input sample
        const int32_t index = int32_t(position / 441);
        const int32_t fraction = int32_t(position % 441);
        const int32_t a = samples[index];
        const int32_t b = index + 1 < count ? samples[index + 1] : a;
        samples[i] = int16_t(a + (b - a) * fraction / 441);
    }
    return out;
}
