// The view client's making of a view's display context: by the player's
// engine type, initialised, or none (the view then draws nothing this frame
// and asks again on the next).
#pragma once

#include <cstdint>
#include <memory>

class DisplayContext;
class GLRenderTargetHost;
struct StageViewTarget;

// Engine types of the GPU (3) and direct (4) modes; any other is the cpu mode.
constexpr int kEngineTypeGPU = 3;
constexpr int kEngineTypeDirect = 4;

// The gpu and direct modes' GL contexts draw through the render-target
// host.
std::unique_ptr<DisplayContext> createViewDisplayContext(int engineType, const StageViewTarget& target,
                                                         GLRenderTargetHost* host, int32_t width,
                                                         int32_t height, int32_t pixelFormat);
