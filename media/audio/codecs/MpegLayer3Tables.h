// Layer III tables of ISO/IEC 11172-3 and 13818-3: scale factor bands,
// pretab and the scale factor lengths.
#pragma once

#include <cstdint>

struct MpegAudioHeader;

struct MpegScaleFactorBands {
    int16_t longBands[23];   // line where each long band starts, then 576
    int16_t shortBands[14];  // line (within one window) where each short band starts, then 192
};

// The bands of the header's sample rate.
const MpegScaleFactorBands& mpegScaleFactorBands(const MpegAudioHeader& header);

namespace mpegtables {

extern const uint8_t kPretab[22];
// MPEG-1 scale factor lengths by scalefac_compress.
extern const uint8_t kSlen[2][16];
// Lower-rate scale factor partitions: bands per partition, by table
// (0..5), block kind (0 long, 1 short, 2 mixed) and partition.
extern const uint8_t kPartitionBands[6][3][4];

}  // namespace mpegtables
