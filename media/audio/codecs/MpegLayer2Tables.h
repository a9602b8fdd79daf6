// Layer II bit-allocation tables of ISO/IEC 11172-3 (B.2a to B.2d) and
// ISO/IEC 13818-3 (B.1), and the choice between them.
#pragma once

#include <cstdint>

struct MpegAudioHeader;

struct MpegQuantizerClass {
    int32_t levels;
    uint8_t bits;  // per sample, or per group of three when grouped
    bool grouped;  // three samples share one code
};

struct MpegAllocationTable {
    int32_t subbandLimit;
    // Per subband: allocation bits and, for each allocation value 1..15,
    // the quantizer class (index into the class table; allocation 0 means
    // no samples).
    const uint8_t* allocationBits;
    const uint8_t (*classes)[16];
};

const MpegQuantizerClass& mpegQuantizerClass(int32_t index);
const MpegAllocationTable& mpegLayer2AllocationTable(const MpegAudioHeader& header);
