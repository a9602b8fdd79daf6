// Records the display list hands the render interface with a draw: the
// draw state (matrix, colour transform, blend-mode stack) and the scale-9
// grid.
#pragma once

#include <algorithm>
#include <cstdint>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/gpu/interface/BlendModes.h"

// Multipliers in 8.8 fixed point (256 is 1.0), offsets in colour units.
struct GpuColorTransform {
    struct Channel {
        int16_t multiplier;
        int16_t offset;
    };
    // Non-zero when the transform is not the identity.
    uint32_t flags = 0;
    Channel alpha{256, 0};
    Channel red{256, 0};
    Channel green{256, 0};
    Channel blue{256, 0};

    // Only the alpha multiplier (0..256) differs from the identity.
    bool scalesAlphaOnly() const {
        return alpha.multiplier >= 0 && alpha.multiplier <= 256 && red.multiplier == 256 &&
               green.multiplier == 256 && blue.multiplier == 256 && alpha.offset == 0 && red.offset == 0 &&
               green.offset == 0 && blue.offset == 0;
    }
};

// Each channel c of the 0xAARRGGBB colour becomes c × multiplier / 256 +
// offset, clamped; a transform whose flags are clear changes nothing.
inline uint32_t applyColorTransformToPixel(uint32_t argb, const GpuColorTransform& t) {
    if (t.flags == 0)
        return argb;
    const auto channel = [](uint32_t value, const GpuColorTransform::Channel& c) {
        return uint32_t(std::clamp(int32_t(value) * c.multiplier / 256 + c.offset, 0, 255));
    };
    return channel(argb >> 24, t.alpha) << 24 | channel((argb >> 16) & 0xFF, t.red) << 16 |
           channel((argb >> 8) & 0xFF, t.green) << 8 | channel(argb & 0xFF, t.blue);
}

// The inner rectangle, the nine slice matrices (3 × row + column from the
// top left), the matrix to the root and the composite matrix.
struct Scale9Grid {
    SRECT inner;
    MATRIX matrices[11];
};

// The matrix maps shape coordinates to anti-alias units.
struct GpuDrawState {
    MATRIX matrix;
    // Applied when its flags are set.
    GpuColorTransform colorTransform;
    // Null: the default blend mode of the draw.
    const BlendModeStack* blendStack = nullptr;
    // A texture quad leaves the target as it is under transparent texels
    // (a blend group, which covers only what its content drew: its alpha
    // mode cuts nothing elsewhere).
    bool keepUnderTransparent = false;

    bool hasColorTransform() const { return colorTransform.flags != 0; }
};
