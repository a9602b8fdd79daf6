// The code words of the layer III Huffman tables, as the standard lists them.
#pragma once

#include <cstdint>

struct MpegHuffmanCodeTable {
    int32_t dimension;  // values per coordinate (2 for the count1 table: one bit each)
    int32_t count;      // code words
    const uint16_t* codes;
    const uint8_t* lengths;
};

// Tables 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 24, then count1 table A.
constexpr int32_t kMpegHuffmanCodeTableCount = 16;
extern const MpegHuffmanCodeTable kMpegHuffmanCodeTables[kMpegHuffmanCodeTableCount];
