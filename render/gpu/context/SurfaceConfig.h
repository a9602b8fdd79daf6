// What the player asks of a GL drawable: its size, presentability, colour
// bits and which offscreen and retained forms the render mode allows.
#pragma once

#include <cstdint>

struct SurfaceConfig {
    int32_t drawableId = 0;
    const void* view = nullptr;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    bool presentable = false;
    bool fullScreen = false;
    int32_t redBits = 0;
    int32_t greenBits = 0;
    int32_t blueBits = 0;
    int32_t alphaBits = 0;
    bool depthAndStencil = false;
    bool forceChange = false;
    bool allowRetained = false;
    bool allowOffscreenSamples = false;
    bool allowOffscreenCoverage = false;
};
