// The sound format word: how a sound's samples are laid out. Bit 0 stereo,
// bit 1 16-bit (else unsigned 8-bit with 128 as silence), bits 2-3 the rate
// code (5512, 11025, 22050, 44100 Hz) and bits 4-15 the codec, numbered as
// the SWF and FLV sound formats number theirs (16: samples made by script).
#pragma once

#include <cstdint>

namespace soundformat {

constexpr uint32_t kStereo = 1;
constexpr uint32_t k16Bit = 2;
constexpr uint32_t kRateMask = 0xC;
constexpr int kRateShiftInWord = 2;
constexpr uint32_t kCodecMask = 0xFFF0;

// Rate codes.
constexpr uint32_t kRate5512 = 0;
constexpr uint32_t kRate11025 = 1;
constexpr uint32_t kRate22050 = 2;
constexpr uint32_t kRate44100 = 3;

// Codecs, as the codec bits of the word (format & kCodecMask).
constexpr uint32_t kPcmNative = 0 << 4;
constexpr uint32_t kAdpcm = 1 << 4;
constexpr uint32_t kMp3 = 2 << 4;
constexpr uint32_t kPcmLittleEndian = 3 << 4;
constexpr uint32_t kNellymoser16k = 4 << 4;
constexpr uint32_t kNellymoser8k = 5 << 4;
constexpr uint32_t kNellymoser = 6 << 4;
constexpr uint32_t kG711Alaw = 7 << 4;
constexpr uint32_t kG711Ulaw = 8 << 4;
constexpr uint32_t kAac = 10 << 4;
constexpr uint32_t kSpeex = 11 << 4;
// A SWF sound stream carries the codecs up to this one.
constexpr uint32_t kLastStreamCodec = kNellymoser;
constexpr uint32_t kDynamicSamples = 16 << 4;

constexpr uint32_t make(uint32_t codec, uint32_t rateCode, bool is16Bit, bool stereo) {
    return codec | (rateCode << kRateShiftInWord) | (is16Bit ? k16Bit : 0) | (stereo ? kStereo : 0);
}

constexpr bool isStereo(uint32_t format) {
    return (format & kStereo) != 0;
}
constexpr bool is16Bit(uint32_t format) {
    return (format & k16Bit) != 0;
}
constexpr uint32_t codec(uint32_t format) {
    return format & kCodecMask;
}
constexpr uint32_t rateCode(uint32_t format) {
    return (format & kRateMask) >> kRateShiftInWord;
}
// A count at 44.1 kHz shifted right by this is a count at the format's rate.
constexpr int rateShift(uint32_t format) {
    return 3 - int(rateCode(format));
}
constexpr int channels(uint32_t format) {
    return isStereo(format) ? 2 : 1;
}
constexpr int bytesPerSample(uint32_t format) {
    return is16Bit(format) ? 2 : 1;
}
constexpr int bytesPerFrame(uint32_t format) {
    return channels(format) * bytesPerSample(format);
}
// The voice codecs, which come in short packets rather than a stream.
constexpr bool isVoiceCodec(uint32_t codec) {
    return codec == kG711Alaw || codec == kG711Ulaw || codec == kSpeex;
}
// The nominal rate in Hz: 44100 shifted right by the rate shift.
constexpr int rateHz(uint32_t format) {
    return rateCode(format) == kRate5512 ? 5512 : 44100 >> rateShift(format);
}

}  // namespace soundformat
