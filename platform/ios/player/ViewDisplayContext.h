// The view client's making of a view's display context: by the player's
// engine type, initialised, or none (the view then draws nothing this frame
// and asks again on the next).
#pragma once

#include <cstdint>
#include <memory>

class DisplayContext;
struct StageViewTarget;

// Engine types of the GPU (3) and direct (4) modes; any other is the cpu mode.
constexpr int kEngineTypeGPU = 3;
constexpr int kEngineTypeDirect = 4;

// The GL display contexts of types 3 and 4 are not built yet: they make
// none, as a context whose initialiser failed.
std::unique_ptr<DisplayContext> createViewDisplayContext(int engineType, const StageViewTarget& target,
                                                         int32_t width, int32_t height, int32_t pixelFormat);
