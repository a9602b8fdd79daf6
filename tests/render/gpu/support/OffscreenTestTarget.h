// A square offscreen target with depth and stencil for the render
// interface's tests, which counts its begins and ends; also its own
// provider.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <memory>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLFramebuffer.h"
#include "render/gpu/interface/GLRenderTarget.h"

class OffscreenTestTarget final : public GLRenderTarget, public GLRenderTargetProvider {
public:
    OffscreenTestTarget(GLDisplayContext& context, int32_t size)
        : framebuffer(context.acquireFramebuffer(false, size, size)), size(size) {
        framebuffer->setOffscreenSize(size, size);
        framebuffer->setDepthAndStencil(true);
        framebuffer->setLevel(0);
    }
    bool begin(GLRenderInterface& ri, int32_t, int32_t) override {
        begins++;
        resetForBegin();
        return bind(ri);
    }
    void end(GLRenderInterface&) override { ends++; }
    bool bind(GLRenderInterface&) override { return framebuffer->bind(nullptr, true); }
    int32_t width() const override { return size; }
    int32_t height() const override { return size; }
    bool isStageSurface() const override { return false; }
    GLRenderTarget* renderTarget() override {
        asked++;
        return this;
    }

    // The pixel at (x, y), y counted down from the top, as red, green,
    // blue, alpha.
    std::array<uint8_t, 4> pixelAt(int32_t x, int32_t y) {
        framebuffer->bind(nullptr, false);
        std::array<uint8_t, 4> rgba{};
        glReadPixels(x, size - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    std::unique_ptr<GLFramebuffer> framebuffer;
    const int32_t size;
    int begins = 0;
    int ends = 0;
    int asked = 0;
};

