#include "platform/ios/player/ViewDisplayContext.h"

#include "render/gpu/context/CGDisplayContext.h"
#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/gpu/context/GLGPUDisplayContext.h"

std::unique_ptr<DisplayContext> createViewDisplayContext(int engineType, const StageViewTarget& target,
                                                         GLRenderTargetHost* host, int32_t width,
                                                         int32_t height, int32_t pixelFormat) {
    const GLDisplayTarget glTarget{target.view, host, target.globalsLock, target.telemetry};
    std::unique_ptr<GLDisplayContext> gl;
    if (engineType == kEngineTypeGPU)
        gl = std::make_unique<GLGPUDisplayContext>(glTarget, width, height);
    else if (engineType == kEngineTypeDirect)
        gl = std::make_unique<GLDirectDisplayContext>(glTarget, width, height);
    if (gl != nullptr) {
        if (!gl->initialize())
            return nullptr;
        return gl;
    }
    auto context = std::make_unique<CGDisplayContext>(target, width, height, pixelFormat);
    if (!context->initSurface())
        return nullptr;
    return context;
}
