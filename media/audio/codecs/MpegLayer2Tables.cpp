#include "media/audio/codecs/MpegLayer2Tables.h"

#include "media/audio/codecs/MpegAudioHeader.h"

namespace {

// Quantizer classes by number of levels.
constexpr MpegQuantizerClass kClasses[17] = {
    {3, 5, true},       {5, 7, true},       {7, 3, false},     {9, 10, true},     {15, 4, false},
    {31, 5, false},     {63, 6, false},     {127, 7, false},   {255, 8, false},   {511, 9, false},
    {1023, 10, false},  {2047, 11, false},  {4095, 12, false}, {8191, 13, false}, {16383, 14, false},
    {32767, 15, false}, {65535, 16, false},
};

// Class indexes: 0 three levels, 1 five, 2 seven, 3 nine, 4 fifteen, then
// 2^n - 1 levels for n = 5..16 at index n - 1. Entry 0 of each row is unused.
constexpr uint8_t kRowHigh0[16] = {0, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr uint8_t kRowHigh1[16] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16};
constexpr uint8_t kRowHigh2[16] = {0, 0, 1, 2, 3, 4, 5, 16};
constexpr uint8_t kRowHigh3[16] = {0, 0, 1, 16};
constexpr uint8_t kRowLow0[16] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr uint8_t kRowLow1[16] = {0, 1, 3, 4, 5, 6, 7, 8};
constexpr uint8_t kRowLsf0[16] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr uint8_t kRowLsf1[16] = {0, 0, 1, 3, 4, 5, 6, 7};
constexpr uint8_t kRowLsf2[16] = {0, 0, 1, 3};

struct TableData {
    uint8_t bits[32];
    uint8_t classes[32][16];
};

constexpr void fillRows(TableData& table, int from, int to, int bits, const uint8_t (&row)[16]) {
    for (int sb = from; sb < to; ++sb) {
        table.bits[sb] = static_cast<uint8_t>(bits);
        for (int i = 0; i < 16; ++i)
            table.classes[sb][i] = row[i];
    }
}

// B.2a (27 subbands) and B.2b (30): high bit rates per channel.
constexpr TableData makeHighTable(int limit) {
    TableData table{};
    fillRows(table, 0, 3, 4, kRowHigh0);
    fillRows(table, 3, 11, 4, kRowHigh1);
    fillRows(table, 11, 23, 3, kRowHigh2);
    fillRows(table, 23, limit, 2, kRowHigh3);
    return table;
}

// B.2c (8 subbands) and B.2d (12): low bit rates per channel.
constexpr TableData makeLowTable(int limit) {
    TableData table{};
    fillRows(table, 0, 2, 4, kRowLow0);
    fillRows(table, 2, limit, 3, kRowLow1);
    return table;
}

// B.1 of ISO/IEC 13818-3: the lower sample rates.
constexpr TableData makeLsfTable() {
    TableData table{};
    fillRows(table, 0, 4, 4, kRowLsf0);
    fillRows(table, 4, 11, 3, kRowLsf1);
    fillRows(table, 11, 30, 2, kRowLsf2);
    return table;
}

constexpr TableData kTableA = makeHighTable(27);
constexpr TableData kTableB = makeHighTable(30);
constexpr TableData kTableC = makeLowTable(8);
constexpr TableData kTableD = makeLowTable(12);
constexpr TableData kTableLsf = makeLsfTable();

const MpegAllocationTable kAllocationA = {27, kTableA.bits, kTableA.classes};
const MpegAllocationTable kAllocationB = {30, kTableB.bits, kTableB.classes};
const MpegAllocationTable kAllocationC = {8, kTableC.bits, kTableC.classes};
const MpegAllocationTable kAllocationD = {12, kTableD.bits, kTableD.classes};
const MpegAllocationTable kAllocationLsf = {30, kTableLsf.bits, kTableLsf.classes};

}  // namespace

const MpegQuantizerClass& mpegQuantizerClass(int32_t index) {
    return kClasses[index];
}

const MpegAllocationTable& mpegLayer2AllocationTable(const MpegAudioHeader& header) {
    if (header.lowerSampleRate())
        return kAllocationLsf;
    const int32_t perChannel = header.bitRate / header.channels() / 1000;
    if (perChannel <= 48)
        return header.sampleRate == 32000 ? kAllocationD : kAllocationC;
    if (perChannel <= 80)
        return kAllocationA;
    return header.sampleRate == 48000 ? kAllocationA : kAllocationB;
}
