// ColorTransform: the colour transform of a display object or a fill. A kind
// word (non-zero when the transform has terms), then signed 16-bit multiplier
// and offset pairs for alpha, red, green and blue, the multipliers in 8.8
// fixed point (256 = 1.0). The draw pass composes the transforms of a node's
// ancestors with concat and combine; fills apply the result to their colours.
#pragma once

#include <cstdint>

struct ColorTransform {
    // Values of the kind word: which terms the transform has.
    enum Kind : uint32_t {
        kIdentity = 0,
        kMultiply = 1,     // some multiplier is not 256
        kAdd = 2,          // some offset is not 0, every multiplier 256
        kMultiplyAdd = 3,  // both
    };

    uint32_t kind = kIdentity;
    int16_t alphaMultiplier = 256;
    int16_t alphaOffset = 0;
    int16_t redMultiplier = 256;
    int16_t redOffset = 0;
    int16_t greenMultiplier = 256;
    int16_t greenOffset = 0;
    int16_t blueMultiplier = 256;
    int16_t blueOffset = 0;

    bool hasTerms() const { return kind != kIdentity; }
    // The same kind word and terms.
    friend bool sameColorTerms(const ColorTransform& x, const ColorTransform& y) {
        return x.kind == y.kind && x.alphaMultiplier == y.alphaMultiplier && x.alphaOffset == y.alphaOffset &&
               x.redMultiplier == y.redMultiplier && x.redOffset == y.redOffset &&
               x.greenMultiplier == y.greenMultiplier && x.greenOffset == y.greenOffset &&
               x.blueMultiplier == y.blueMultiplier && x.blueOffset == y.blueOffset;
    }
    // Sets the kind word from the terms.
    void classify();

    // Composes `other` into this transform: other applied first, then this.
    // Each channel's offset becomes offset + (multiplier · other's offset) >> 8
    // and its multiplier (multiplier · other's multiplier) >> 8, kept to
    // 16 bits.
    void concat(const ColorTransform& other);
    // The same composition into out: inner applied first, then outer. out may
    // be either operand.
    static void combine(ColorTransform& out, const ColorTransform& outer, const ColorTransform& inner);

    // Applies the transform in place to `count` colours of four 16-bit lanes
    // in span order (blue, green, red, alpha): c = offset + (c · multiplier)
    // >> 8, or c + offset without multipliers, clamped to 0..255.
    void applyToChannels(uint16_t* lanes, int32_t count) const;
};
