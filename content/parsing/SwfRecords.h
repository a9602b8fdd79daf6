// The colour and sound records that the SWF stream parser reads, beside the
// geometry records of the display code (SRECT, MATRIX) and the renderer's
// ColorTransform, which it fills as well.
#pragma once

#include <cstdint>

#include "media/audio/SoundEnvelope.h"

// A colour in four 16-bit channels, 0..255 each, in the order the span
// buffers keep them.
struct Color16 {
    uint16_t blue;
    uint16_t green;
    uint16_t red;
    uint16_t alpha;
};

// A colour in four bytes; on a little-endian host the word reads
// 0xAARRGGBB.
struct SRGB {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;

    uint32_t argb() const {
        return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    }
};

// How an event sound starts (SOUNDINFO). Fields whose flag is clear are 0.
struct SoundInfo {
    static constexpr int kMaxEnvelopePoints = 8;

    // The SOUNDINFO flag byte shifted right by 4.
    enum StartFlags : uint8_t { kSyncNoMultiple = 1, kSyncStop = 2 };

    uint8_t startFlags;
    uint32_t inPoint;   // samples
    uint32_t outPoint;  // samples
    uint16_t loopCount;
    uint8_t envelopeCount;  // points kept, at most kMaxEnvelopePoints
    SoundEnvelopePoint envelope[kMaxEnvelopePoints];
};
