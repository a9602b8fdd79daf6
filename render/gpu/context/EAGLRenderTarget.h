// EAGLRenderTarget: the GL platform context of this platform. Its drawable
// is the stage view's EAGL layer, its GL context the player's OpenGL ES 2
// context, and it presents the layer's renderbuffer.
#pragma once

#include <array>

#include "render/gpu/context/GLPlatformContext.h"

namespace ioskit {
class EAGLLayer;
class GLContext;
}  // namespace ioskit

class EAGLRenderTarget final : public GLPlatformContext {
public:
    // Format-set selectors: the screen, full screen, not presentable.
    static constexpr int32_t kSelectorCount = 3;

    explicit EAGLRenderTarget(GLRenderTargetHost* host) : GLPlatformContext(host) {}

    bool shutdown() override { return false; }
    const RenderTargetFormat* formats(int32_t selector, int32_t& count) const override;
    bool selectFormat(int32_t selector, int32_t index) override;
    bool createBuffers() override;
    void releaseBuffers() override;
    bool makeCurrent() override;
    bool prefersOffscreen() const override { return true; }
    void attachToFramebuffer(uint32_t& renderbuffer, bool& storageChanged) override;
    bool present() override;
    bool drawableSize(int32_t& width, int32_t& height) const override;

    bool bindContextAndLayer() override;
    bool probeRenderTargetCaps() override;
    void* procAddress(const char* name) const override;

    int32_t chosenFormat(int32_t selector) const { return m_chosenFormat[size_t(selector)]; }
    uint32_t renderbuffer() const { return m_renderbuffer; }
    bool canDiscard() const { return m_canDiscard; }

protected:
    // Mesa's extensions with the phone's APPLE multisampling among them.
    std::string extensionString() const override;

private:
    std::array<int32_t, kSelectorCount> m_chosenFormat{-1, -1, -1};
    ioskit::GLContext* m_context = nullptr;
    ioskit::EAGLLayer* m_layer = nullptr;
    bool m_layerChanged = false;
    uint32_t m_renderbuffer = 0;
    bool m_storageChanged = false;
    bool m_canDiscard = false;
};
