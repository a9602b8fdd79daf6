// The ADPCM encoder of embedded sounds: mono 16-bit samples as the SWF's
// 4-bit ADPCM data (a 2-bit code size, then packets of 4096 samples, each a
// 16-bit first sample and a 6-bit step index followed by 4095 codes). Each
// code is chosen against the decoder's own prediction, so errors do not
// accumulate.
#pragma once

#include <cstdint>
#include <vector>

namespace SwfGen {

std::vector<uint8_t> encodeAdpcm(const std::vector<int16_t>& samples);

}  // namespace SwfGen
