// A square offscreen target with depth and stencil for the render
// interface's tests, which counts its begins and ends; also its own
// provider.
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLFramebuffer.h"
#include "render/gpu/interface/GLRenderTarget.h"

class OffscreenTestTarget final : public GLRenderTarget, public GLRenderTargetProvider {
public:
    // Level 2 draws with 4 samples (resolvedPixels then resolves): as the
    // screen's framebuffer, since the platform keeps samples off layers.
    OffscreenTestTarget(GLDisplayContext& context, int32_t size, int32_t level = 0)
        : framebuffer(context.acquireFramebuffer(false, size, size)), size(size) {
        if (level > 0)
            framebuffer->setScreenSize(size, size);
        else
            framebuffer->setOffscreenSize(size, size);
        framebuffer->setDepthAndStencil(true);
        framebuffer->setLevel(level);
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

    // Every pixel, rows from the top, through a resolving blit into a
    // single-sampled framebuffer of its own.
    std::vector<uint8_t> resolvedPixels() {
        framebuffer->bind(nullptr, false);
        GLint drawn = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
        GLuint plain = 0, colour = 0;
        glGenFramebuffers(1, &plain);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glBindFramebuffer(GL_FRAMEBUFFER, plain);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(drawn));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plain);
        glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, plain);
        std::vector<uint8_t> bottomUp(size_t(size) * size * 4);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &plain);
        glDeleteRenderbuffers(1, &colour);
        std::vector<uint8_t> rows;
        for (int32_t y = size - 1; y >= 0; --y)
            rows.insert(rows.end(), bottomUp.begin() + ptrdiff_t(y) * size * 4,
                        bottomUp.begin() + ptrdiff_t(y + 1) * size * 4);
        return rows;
    }

    std::unique_ptr<GLFramebuffer> framebuffer;
    const int32_t size;
    int begins = 0;
    int ends = 0;
    int asked = 0;
};
