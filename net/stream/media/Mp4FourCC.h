// Four-character codes of MP4 boxes and formats, and the big-endian reads
// of bytes already in memory.
#pragma once

#include <cstdint>

constexpr uint32_t fourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

inline uint16_t bigEndian16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

inline uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline uint64_t bigEndian64(const uint8_t* p) {
    return uint64_t(bigEndian32(p)) << 32 | bigEndian32(p + 4);
}
