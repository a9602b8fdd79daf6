// What the GPU filters read of their display filters, asked afresh for
// every application: each GPU filter holds a reader of its display
// filter's current settings, never a copy of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class SBitmapCore;

struct GpuColorMatrixSettings {
    // Rows red, green, blue, alpha; columns the four inputs and the offset
    // (colour units).
    float matrix[20] = {};
};

struct GpuConvolutionSettings {
    int32_t matrixX = 0;
    int32_t matrixY = 0;
    // Row by row.
    std::vector<float> elements;
    float divisor = 1;
    float bias = 0;
    bool preserveAlpha = true;
    bool clamp = true;
    uint32_t colour = 0;  // ARGB
};

struct GpuBlurSettings {
    double blurX = 4;
    double blurY = 4;
    int32_t quality = 1;
};

// Drop shadow (type 0), glow (2), bevel (3), gradient glow (4) and
// gradient bevel (7).
struct GpuShadowSettings {
    int32_t type = 0;
    uint32_t colour = 0xFF000000;       // the bevel's highlight
    uint32_t secondColour = 0xFF000000;  // the bevel's shadow
    double blurX = 4;
    double blurY = 4;
    int32_t quality = 1;
    int32_t strength = 256;  // 256 is 1.0
    double angle = 0;        // radians
    double distance = 0;     // pixels
    bool inner = false;
    bool knockout = false;
    bool compositeSource = true;
    bool bevel = false;
    bool full = false;
    // Gradient types.
    int32_t gradientCount = 0;
    uint8_t ratios[16] = {};
    uint32_t gradientColours[16] = {};
};

struct GpuDisplacementSettings {
    // Null: the filter copies.
    SBitmapCore* map = nullptr;
    int32_t mapPointX = 0;
    int32_t mapPointY = 0;
    // 1 red, 2 green, 4 blue, 8 alpha; anything else moves nothing.
    int32_t componentX = 0;
    int32_t componentY = 0;
    // Pixels for a channel difference of 256.
    float scaleX = 0;
    float scaleY = 0;
    // 0 wrap, 1 clamp, 2 ignore, 3 colour.
    int32_t mode = 0;
    uint32_t premultipliedColour = 0;  // ARGB
    // The largest |channel - 128| of each component over the map.
    int32_t largestX = 0;
    int32_t largestY = 0;
};

template <typename Settings>
using GpuSettingsReader = std::function<Settings()>;
