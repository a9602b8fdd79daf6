// A Stage3DSurface for tests without a display context: an OpenGL ES 2
// context of its own and a framebuffer (RGBA 8, depth 24 and stencil 8)
// that stands for the screen the plane would bind. The device owns it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ioskit/GLContext.h"
#include "render/3d/Stage3DSurface.h"

class HeadlessStage3DSurface final : public Stage3DSurface {
public:
    // Null when EGL makes no context.
    static HeadlessStage3DSurface* create(int32_t width, int32_t height);
    ~HeadlessStage3DSurface() override;

    bool attachDevice(GLContext3DDevice&) override { return true; }
    void detachAndDestroy() override { delete this; }
    bool begin() override { return true; }
    void end() override {}
    bool beginUse(bool) override { return true; }
    void endUse() override {}
    bool isLost() const override { return false; }
    bool isDirect() const override { return true; }
    uint32_t textureTarget() const override;
    bool supportsNonPowerOfTwo() const override { return true; }
    bool makeContextCurrent() override;
    bool bindScreenAsRenderTarget() override;
    bool setPresentsItself(int32_t, bool) override { return false; }
    bool readBack(GLContext3DDevice& device, Canvas& canvas) override;
    bool present(GLContext3DDevice&, bool) override { return true; }
    bool hasGLExtension(const char*) const override { return false; }
    DisplayGPULock* gpuLock() override { return nullptr; }
    int32_t planeX() const override { return 0; }
    int32_t planeYFromBottom() const override { return 0; }

private:
    HeadlessStage3DSurface() = default;
    std::unique_ptr<ioskit::GLContext> m_context;
    uint32_t m_framebuffer = 0;
    uint32_t m_renderbuffers[2] = {};
};
