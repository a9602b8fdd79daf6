// Layer III side information: how each granule and channel of a frame is
// coded.
#pragma once

#include <cstdint>

class MpegBitReader;
struct MpegAudioHeader;

struct MpegGranuleChannel {
    uint16_t part23Length;  // bits of scale factors and Huffman data
    uint16_t bigValues;
    uint16_t globalGain;
    uint16_t scalefacCompress;
    uint8_t windowSwitching;
    uint8_t blockType;  // 0 unless window switching
    uint8_t mixedBlock;
    uint8_t tableSelect[3];
    uint8_t subblockGain[3];
    uint8_t region0Count;
    uint8_t region1Count;
    uint8_t preflag;
    uint8_t scalefacScale;
    uint8_t count1Table;

    bool shortBlocks() const { return windowSwitching && blockType == 2; }
};

struct MpegSideInfo {
    int32_t mainDataBegin;
    uint8_t scfsi[2][4];
    int32_t granules;                  // 2, or 1 for lower-rate streams
    MpegGranuleChannel channel[2][2];  // [granule][channel]
};

// Bytes of side information after the header and CRC word.
int32_t mpegSideInfoBytes(const MpegAudioHeader& header);

// Reads the side information; returns 0 or the first error found.
int32_t readMpegSideInfo(const MpegAudioHeader& header, MpegBitReader& reader, MpegSideInfo& info);
