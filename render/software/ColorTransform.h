// ColorTransform: the colour transform of a fill, as the draw pass hands it
// over: a flags word (non-zero when the transform has terms), then signed
// 16-bit multiplier and offset pairs for alpha, red, green and blue, the
// multipliers in 8.8 fixed point (256 = 1.0).
#pragma once

#include <cstdint>

struct ColorTransform {
    uint32_t flags = 0;
    int16_t alphaMultiplier = 256;
    int16_t alphaOffset = 0;
    int16_t redMultiplier = 256;
    int16_t redOffset = 0;
    int16_t greenMultiplier = 256;
    int16_t greenOffset = 0;
    int16_t blueMultiplier = 256;
    int16_t blueOffset = 0;

    bool hasTerms() const { return flags != 0; }
    // Sets flags from the terms.
    void normalise();
};

// Applies a transform with terms in place to `count` colours of four 16-bit
// lanes (blue, green, red, alpha): c = clamp(offset + c · multiplier / 256,
// 0, 255).
void applyColorTransform(const ColorTransform& transform, uint16_t* lanes, int32_t count);
