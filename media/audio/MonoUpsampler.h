// Stretching 16-bit mono samples in place by linear interpolation, from a
// voice codec's 8 or 16 kHz to the 11025 or 22050 Hz the mixer takes.
#pragma once

#include <cstdint>

// The 5512 Hz family's rate over the voice rates: 11025 / 8000.
constexpr double kVoiceStretch = 1.378125;

// Samples `count` samples become (truncated).
int32_t stretchedSampleCount(int32_t count);
// Stretches the first `count` samples of `samples` (room for
// stretchedSampleCount(count)) in place; answers the new count.
int32_t upsampleMonoInPlace(int16_t* samples, int32_t count);
