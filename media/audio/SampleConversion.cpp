#include "media/audio/SampleConversion.h"

#include <cstring>

#include "media/audio/SoundFormat.h"

namespace {

template <class Sample>
Sample average(Sample a, Sample b);

template <>
int16_t average(int16_t a, int16_t b) {
    return int16_t((int32_t(a) + b) / 2);  // truncates toward zero
}

template <>
uint8_t average(uint8_t a, uint8_t b) {
    return uint8_t((uint32_t(a) + b) >> 1);
}

template <class Sample>
void upsample(Sample* v, int32_t frames, int channels, const Sample* previous) {
    // Backwards: the writes of frame k land at 2k and 2k + 1, never below
    // the source frames still to be read.
    for (int32_t k = frames - 1; k >= 0; k--) {
        for (int c = channels - 1; c >= 0; c--) {
            const Sample current = v[k * channels + c];
            const Sample before = k > 0 ? v[(k - 1) * channels + c] : previous[c];
            v[(2 * k + 1) * channels + c] = current;
            v[(2 * k) * channels + c] = average(before, current);
        }
    }
}

}  // namespace

void upsampleOctave(uint8_t* block, int32_t frames, uint32_t format, const uint8_t* previousFrame) {
    const int channels = soundformat::channels(format);
    if (soundformat::is16Bit(format)) {
        int16_t previous[2];
        std::memcpy(previous, previousFrame, sizeof(int16_t) * channels);
        upsample(reinterpret_cast<int16_t*>(block), frames, channels, previous);
    } else {
        upsample(block, frames, channels, previousFrame);
    }
}

void widenTo16Bit(uint8_t* block, int32_t samples) {
    int16_t* out = reinterpret_cast<int16_t*>(block);
    for (int32_t i = samples - 1; i >= 0; i--)
        out[i] = int16_t((int32_t(block[i]) - 128) * 256);
}

void monoToStereo16(uint8_t* block, int32_t frames) {
    int16_t* v = reinterpret_cast<int16_t*>(block);
    for (int32_t i = frames - 1; i >= 0; i--) {
        const int16_t sample = v[i];
        v[2 * i] = sample;
        v[2 * i + 1] = sample;
    }
}
