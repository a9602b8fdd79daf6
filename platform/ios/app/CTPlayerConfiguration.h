// CTPlayerConfiguration: the player's platform settings: the rendering
// engine that the descriptor's render mode chooses, the display quality and
// pixel format of the CPU display, texture-upload tracking, and two switches
// of the user defaults.
#pragma once

#include <cstdint>

class CTPlayerConfiguration {
public:
    // Rendering engine types.
    static constexpr int32_t kEngineCpu = 1;     // the CPU display through an OpenGL ES 1 quad
    static constexpr int32_t kEngineGpu = 3;     // the GPU display context
    static constexpr int32_t kEngineDirect = 4;  // the direct display context

    // kEngineDirect for the render mode "direct", kEngineGpu for "gpu",
    // kEngineCpu for anything else (letter case counts).
    static int32_t renderingEngineType();
    static int32_t displayQuality() { return 1; }
    static int32_t pixelFormat() { return 2; }
    static bool textureUploadTracking();
    // The user defaults "ZPIsAccelerometerMuted" and "ZPIsCoreSurfaceEnabled".
    static bool isAccelerometerMuted();
    static bool isCoreSurfaceEnabled();

    CTPlayerConfiguration() = delete;
};
