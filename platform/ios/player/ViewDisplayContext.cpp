#include "platform/ios/player/ViewDisplayContext.h"

#include "render/gpu/context/CGDisplayContext.h"

std::unique_ptr<DisplayContext> createViewDisplayContext(int engineType, const StageViewTarget& target,
                                                         int32_t width, int32_t height, int32_t pixelFormat) {
    if (engineType == kEngineTypeGPU || engineType == kEngineTypeDirect)
        return nullptr;
    auto context = std::make_unique<CGDisplayContext>(target, width, height, pixelFormat);
    if (!context->initSurface())
        return nullptr;
    return context;
}
