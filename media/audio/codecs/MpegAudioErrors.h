// Error codes of the MPEG audio decoder, kept in its stream record. Codes of
// 256 and more are data errors of one frame: the frame is still synthesized so
// that timing stays whole.
#pragma once

#include <cstdint>

namespace mpegerror {

constexpr int32_t kNone = 0;
constexpr int32_t kNeedInput = 1;
constexpr int32_t kNoInput = 2;
constexpr int32_t kOutOfMemory = 49;
constexpr int32_t kSyncLost = 0x101;  // also reserved version bits, free-format rate not found
constexpr int32_t kBadLayer = 0x102;
constexpr int32_t kBadBitRate = 0x103;
constexpr int32_t kBadSampleRate = 0x104;
constexpr int32_t kBadEmphasis = 0x105;
constexpr int32_t kCrcMismatch = 0x201;
constexpr int32_t kLayer1Allocation = 0x211;
constexpr int32_t kScaleFactorIndex = 0x221;
constexpr int32_t kSideInfoTooShort = 0x231;
constexpr int32_t kBigValues = 0x232;
constexpr int32_t kBlockTypeZero = 0x233;
constexpr int32_t kShortBlocksWithScfsi = 0x234;
constexpr int32_t kMainDataBegin = 0x235;
constexpr int32_t kScaleFactorLength = 0x236;
constexpr int32_t kHuffmanTable = 0x237;
constexpr int32_t kHuffmanOverrun = 0x238;
constexpr int32_t kStereoBlockMismatch = 0x239;
// The frame's main data and the bytes kept for it would overflow the bit
// reservoir (free-format frames of high bit rate at the lower sample rates).
constexpr int32_t kReservoirOverflow = 0x23A;

}  // namespace mpegerror
