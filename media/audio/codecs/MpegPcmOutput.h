// The decoder's output step: synthesized values (28 fraction bits) to
// interleaved 16-bit samples, each as mpegSampleToPcm gives it.
#pragma once

#include <cstdint>

// `count` values of one channel (right null) or of two, interleaved.
void mpegPcmFromSamples(const int32_t* left, const int32_t* right, int32_t count, int16_t* out);
