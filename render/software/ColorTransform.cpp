#include "render/software/ColorTransform.h"

#include <algorithm>

namespace {

// The multiplier and offset fields of the four channels, in the order the
// composition walks them.
constexpr int16_t ColorTransform::*kMultipliers[4] = {
    &ColorTransform::alphaMultiplier, &ColorTransform::redMultiplier, &ColorTransform::greenMultiplier,
    &ColorTransform::blueMultiplier};
constexpr int16_t ColorTransform::*kOffsets[4] = {&ColorTransform::alphaOffset, &ColorTransform::redOffset,
                                                  &ColorTransform::greenOffset, &ColorTransform::blueOffset};

}  // namespace

void ColorTransform::classify() {
    bool multiplies = false;
    bool adds = false;
    for (int k = 0; k < 4; k++) {
        multiplies |= this->*kMultipliers[k] != 256;
        adds |= this->*kOffsets[k] != 0;
    }
    kind = (multiplies ? uint32_t(kMultiply) : 0u) | (adds ? uint32_t(kAdd) : 0u);
}

void ColorTransform::concat(const ColorTransform& other) {
    combine(*this, *this, other);
}

void ColorTransform::combine(ColorTransform& out, const ColorTransform& outer, const ColorTransform& inner) {
    if (inner.kind == kIdentity) {
        out = outer;
        return;
    }
    if (outer.kind == kIdentity) {
        out = inner;
        return;
    }
    ColorTransform result;
    for (int k = 0; k < 4; k++) {
        int32_t multiplier = outer.*kMultipliers[k];
        result.*kOffsets[k] = int16_t(outer.*kOffsets[k] + ((multiplier * (inner.*kOffsets[k])) >> 8));
        result.*kMultipliers[k] = int16_t((multiplier * (inner.*kMultipliers[k])) >> 8);
    }
    result.classify();
    out = result;
}

void ColorTransform::applyToChannels(uint16_t* lanes, int32_t count) const {
    if (kind == kIdentity) {
        return;
    }
    // Span lane order: blue, green, red, alpha.
    const int32_t multipliers[4] = {blueMultiplier, greenMultiplier, redMultiplier, alphaMultiplier};
    const int32_t offsets[4] = {blueOffset, greenOffset, redOffset, alphaOffset};
    bool multiplies = (kind & kMultiply) != 0;
    // The sums are kept in 32 bits, so a large product saturates at 255
    // instead of wrapping round into a negative 16-bit value.
    for (int32_t i = 0; i < count * 4; i++) {
        int k = i & 3;
        int32_t c = lanes[i];
        int32_t value = multiplies ? offsets[k] + ((c * multipliers[k]) >> 8) : c + offsets[k];
        lanes[i] = uint16_t(std::clamp(value, 0, 255));
    }
}
