// The fields of one MPEG audio frame header, as the frame search parses them.
#pragma once

#include <cstdint>

struct MpegAudioHeader {
    // Bits of `flags`.
    static constexpr uint32_t kNextSyncFound = 0x08;  // the next frame's sync word begins where this one ends
    static constexpr uint32_t kCrcPresent = 0x10;
    static constexpr uint32_t kCopyright = 0x20;
    static constexpr uint32_t kOriginal = 0x40;
    static constexpr uint32_t kPadding = 0x80;
    static constexpr uint32_t kJointCoding =
        0x100;                                      // layers I, II: joint stereo; layer III: intensity stereo
    static constexpr uint32_t kMiddleSide = 0x200;  // layer III middle/side stereo
    static constexpr uint32_t kFreeFormat = 0x400;
    static constexpr uint32_t kLowerSampleRate = 0x1000;  // MPEG-2 or MPEG-2.5
    static constexpr uint32_t kMpeg25 = 0x4000;
    // Bit of `flags2`.
    static constexpr uint32_t kPrivate = 0x100;

    // Values of `stereoKind`: three minus the header's mode bits.
    static constexpr int32_t kSingleChannel = 0;
    static constexpr int32_t kDualChannel = 1;
    static constexpr int32_t kJointStereo = 2;
    static constexpr int32_t kStereo = 3;

    int32_t layer;  // 1..3
    int32_t stereoKind;
    int32_t modeExtension;  // 0..3
    int32_t emphasis;       // 0, 1 or 3
    int32_t bitRate;        // bits per second; for free format the detected rate
    int32_t sampleRate;     // Hz
    uint16_t computedCrc;
    uint16_t storedCrc;
    uint32_t flags;
    uint32_t flags2;

    int32_t channels() const { return stereoKind == kSingleChannel ? 1 : 2; }
    bool lowerSampleRate() const { return (flags & kLowerSampleRate) != 0; }
    bool hasCrc() const { return (flags & kCrcPresent) != 0; }
    int32_t padding() const { return (flags & kPadding) ? 1 : 0; }
};
