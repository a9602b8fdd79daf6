// GLScreenTarget: the gpu context's screen as the render interface's
// target: the framebuffer present resolves into the layer, in the
// drawable's size. Also the stage pass's provider.
#pragma once

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/interface/GLRenderTarget.h"

class GLScreenTarget final : public GLRenderTarget, public GLRenderTargetProvider {
public:
    explicit GLScreenTarget(GLDisplayContext& context) : m_context(context) {}

    bool begin(GLRenderInterface& ri, int32_t, int32_t) override {
        resetForBegin();
        return bind(ri);
    }
    void end(GLRenderInterface&) override {}
    bool bind(GLRenderInterface&) override { return m_context.bindRenderTarget(false, nullptr, true); }
    int32_t width() const override { return m_context.drawableWidth(); }
    int32_t height() const override { return m_context.drawableHeight(); }
    bool isStageSurface() const override { return true; }
    GLRenderTarget* renderTarget() override {
        return m_context.platformContext() != nullptr ? this : nullptr;
    }

private:
    GLDisplayContext& m_context;
};
