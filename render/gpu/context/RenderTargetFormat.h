// Drawable formats: the colour, depth and stencil bits, sample counts and
// retained backing of one drawable the platform can make, and the table of
// those the EAGL layer offers.
#pragma once

#include <cstdint>

struct RenderTargetFormat {
    int32_t redBits;
    int32_t greenBits;
    int32_t blueBits;
    int32_t alphaBits;
    int32_t colourBufferBits;
    int32_t depthBits;
    int32_t stencilBits;
    int32_t samples;
    int32_t coverageSamples;
    bool retainedBacking;
    int32_t index;
};

constexpr int32_t kEAGLFormatCount = 32;

// The EAGL layer's 32 formats, index = position.
const RenderTargetFormat* eaglFormatTable();
