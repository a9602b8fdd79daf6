#include "platform/ios/player/ViewDisplayContext.h"

#include "render/gpu/context/CGDisplayContext.h"
#include "render/gpu/context/GLDirectDisplayContext.h"

std::unique_ptr<DisplayContext> createViewDisplayContext(int engineType, const StageViewTarget& target,
                                                         GLRenderTargetHost* host, int32_t width,
                                                         int32_t height, int32_t pixelFormat) {
    if (engineType == kEngineTypeGPU)
        return nullptr;
    if (engineType == kEngineTypeDirect) {
        auto direct = std::make_unique<GLDirectDisplayContext>(
            GLDisplayTarget{target.view, host, target.globalsLock, target.telemetry}, width, height);
        if (!direct->initialize())
            return nullptr;
        return direct;
    }
    auto context = std::make_unique<CGDisplayContext>(target, width, height, pixelFormat);
    if (!context->initSurface())
        return nullptr;
    return context;
}
