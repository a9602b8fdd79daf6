#include "render/software/ColorTransform.h"

#include <algorithm>

void ColorTransform::normalise() {
    bool identity = alphaMultiplier == 256 && redMultiplier == 256 && greenMultiplier == 256 &&
                    blueMultiplier == 256 && alphaOffset == 0 && redOffset == 0 && greenOffset == 0 &&
                    blueOffset == 0;
    flags = identity ? 0 : 1;
}

void applyColorTransform(const ColorTransform& transform, uint16_t* lanes, int32_t count) {
    const int32_t multipliers[4] = {transform.blueMultiplier, transform.greenMultiplier,
                                    transform.redMultiplier, transform.alphaMultiplier};
    const int32_t offsets[4] = {transform.blueOffset, transform.greenOffset, transform.redOffset,
                                transform.alphaOffset};
    for (int32_t i = 0; i < count * 4; i++) {
        int32_t k = i & 3;
        int32_t value = offsets[k] + int32_t(lanes[i]) * multipliers[k] / 256;
        lanes[i] = uint16_t(std::clamp(value, 0, 255));
    }
}
