// The microphone's capture formats: always 16-bit mono, named by the audio
// header byte a coded packet starts with (codec in the top four bits, then
// the rate code, the 16-bit and the stereo flags).
#pragma once

#include <cstdint>

namespace microphone_format {

constexpr uint8_t kNellymoser5 = 0x62;
constexpr uint8_t kNellymoser8 = 0x52;
constexpr uint8_t kNellymoser11 = 0x66;
constexpr uint8_t kNellymoser16 = 0x42;
constexpr uint8_t kNellymoser22 = 0x6A;
constexpr uint8_t kNellymoser44 = 0x6E;
constexpr uint8_t kSpeex = 0xB2;
constexpr uint8_t kPcmu = 0x82;
constexpr uint8_t kPcma = 0x72;

// Samples a second that the input captures for the format.
inline int32_t captureRate(uint8_t header) {
    switch (header >> 4) {
        case 4: return 16000;   // Nellymoser 16 kHz
        case 5: return 8000;    // Nellymoser 8 kHz
        case 7:
        case 8: return 8000;    // G.711
        case 11: return 16000;  // Speex
        default: break;
    }
    static const int32_t kRates[4] = {5512, 11025, 22050, 44100};
    return kRates[(header >> 2) & 3];
}

inline bool isStereo(uint8_t header) { return (header & 1) != 0; }
inline bool is16Bit(uint8_t header) { return (header & 2) != 0; }

}  // namespace microphone_format
