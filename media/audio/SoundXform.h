// SoundXform: a sound transform in percent: a volume and the four pan
// weights of left and right into left and right. Every script
// soundTransform converts to one (value x 100, truncated).
#pragma once

#include <cstdint>

struct SoundXform {
    int32_t volume = 100;
    int32_t leftToLeft = 100;
    int32_t rightToLeft = 0;
    int32_t leftToRight = 0;
    int32_t rightToRight = 100;

    bool isIdentity() const {
        return volume == 100 && leftToLeft == 100 && rightToLeft == 0 && leftToRight == 0 &&
               rightToRight == 100;
    }
    // `a` followed by `b`.
    static SoundXform concat(const SoundXform& a, const SoundXform& b);
};

// Applies the transform to 16-bit samples (other formats are left alone):
// stereo through the pan weights, mono by volume only. Results past 16 bits
// saturate.
void applySoundXform(uint8_t* samples, int32_t frames, uint32_t format, const SoundXform& xform);
