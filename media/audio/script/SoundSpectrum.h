// The values SoundMixer.computeSpectrum gives script for one output
// channel: 256 of the 512 samples last mixed (the waveform), or of the
// magnitudes of their 2048-point Fourier transform on a logarithmic scale,
// spread over the samples by the stretch factor.
#pragma once

#include <cstdint>

namespace soundspectrum {

constexpr int32_t kSamples = 512;
constexpr int32_t kValues = 256;
constexpr int32_t kTransformPoints = 2048;

// `samples`: kSamples 16-bit samples; `values`: kValues results.
void channelValues(const int16_t* samples, bool fftMode, int32_t stretchFactor, float* values);

}  // namespace soundspectrum
