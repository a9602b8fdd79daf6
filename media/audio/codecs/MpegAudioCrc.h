// The CRC-16 of MPEG audio frames: generator 0x8005, register started at
// 0xFFFF, most significant bit first, no final inversion.
#pragma once

#include <cstdint>

constexpr uint16_t kMpegAudioCrcStart = 0xFFFF;

// Runs `crc` over the first `bitCount` bits of `data`, whole bytes through a
// table and the remaining bits one by one.
uint16_t mpegAudioCrc16(uint16_t crc, const uint8_t* data, int32_t bitCount);
