#include "media/audio/codecs/MpegAudioCrc.h"

#include <array>

namespace {

constexpr uint16_t kGenerator = 0x8005;

constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ kGenerator : crc << 1);
        }
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

}  // namespace

uint16_t mpegAudioCrc16(uint16_t crc, const uint8_t* data, int32_t bitCount) {
    for (; bitCount >= 8; bitCount -= 8) {
        crc = static_cast<uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ *data++) & 0xFF]);
    }
    if (bitCount > 0) {
        const uint8_t last = *data;
        for (int bit = 0; bit < bitCount; ++bit) {
            const bool in = (last >> (7 - bit)) & 1;
            const bool top = (crc & 0x8000) != 0;
            crc = static_cast<uint16_t>(crc << 1);
            if (in != top)
                crc ^= kGenerator;
        }
    }
    return crc;
}
