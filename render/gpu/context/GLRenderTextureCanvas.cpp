#include "render/gpu/context/GLRenderTextureCanvas.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <new>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLFramebuffer.h"

GLRenderTextureCanvas::GLRenderTextureCanvas(GLDisplayContext& context, int32_t width, int32_t height,
                                             uint32_t flags)
    : GLTextureCanvas(context, width, height, flags) {}

GLRenderTextureCanvas::~GLRenderTextureCanvas() {
    releaseTexture();
}

bool GLRenderTextureCanvas::hasPixels() const {
    return (flags() & kCanvasFlagStage) != 0 || textureName() != 0;
}

bool GLRenderTextureCanvas::allocateTexture() {
    if (width() == 0 || height() == 0)
        return true;
    m_changed = true;
    if (!GLTextureCanvas::allocateTexture())
        return false;
    m_textureScale = {1.0f / float(textureWidth()), 1.0f / float(textureHeight())};
    if ((flags() & kCanvasFlagRenderTarget) != 0) {
        // Framebuffer copies land in a texture of their own, so that the
        // canvas can sample what it drew while it draws on.
        if ((flags() & (kCanvasFlagNoCpuPixels | kCanvasFlagStage)) == 0) {
            while (glGetError() != GL_NO_ERROR) {
            }
            glGenTextures(1, &m_readTexture);
            glBindTexture(GL_TEXTURE_2D, m_readTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth(), textureHeight(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            if (glGetError() != GL_NO_ERROR) {
                releaseTexture();
                return false;
            }
        }
        m_readTextureScale = m_textureScale;
    } else if ((flags() & kCanvasFlagSamplesOwnTexture) != 0) {
        m_readTextureScale = m_textureScale;
    }
    return true;
}

void GLRenderTextureCanvas::releaseTexture() {
    if (m_framebuffer != nullptr) {
        m_framebuffer->detachTarget();
        context().returnFramebuffer(std::move(m_framebuffer));
    }
    if (m_readTexture != 0 && context().makeCurrent())
        glDeleteTextures(1, &m_readTexture);
    m_readTexture = 0;
    GLTextureCanvas::releaseTexture();
}

bool GLRenderTextureCanvas::bindAsRenderTarget(const SRECT* rect, bool flat) {
    if ((flags() & kCanvasFlagStage) != 0)
        return context().bindRenderTarget(true, rect, true);
    if ((flags() & kCanvasFlagRenderTarget) == 0 || textureName() == 0)
        return false;
    if (m_framebuffer != nullptr && m_framebufferFlat != flat) {
        m_framebuffer->detachTarget();
        context().returnFramebuffer(std::move(m_framebuffer));
    }
    if (m_framebuffer == nullptr) {
        m_framebuffer = context().acquireFramebuffer(flat, textureWidth(), textureHeight());
        m_framebufferFlat = flat;
    }
    m_framebuffer->setTextureTarget(textureName(), textureWidth(), textureHeight(), false);
    const SRECT whole{0, width(), 0, height()};
    return m_framebuffer->bind(rect != nullptr ? rect : &whole, true);
}

void GLRenderTextureCanvas::endRendering(const SRECT* rect) {
    if (m_framebuffer == nullptr)
        return;
    m_framebuffer->resolve(rect);
    m_framebuffer->detachTarget();
    context().returnFramebuffer(std::move(m_framebuffer));
}

bool GLRenderTextureCanvas::readPixels(uint8_t* buffer, int32_t stride, int32_t x, int32_t y, int32_t width,
                                       int32_t height) {
    if (width <= 0 || height <= 0 || !bindAsRenderTarget(nullptr, true))
        return false;
    const size_t rowBytes = size_t(width) * 4;
    std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[rowBytes * size_t(height)]);
    if (rows == nullptr)
        return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.get());
    // GL's rows start at the bottom; the canvas's at the top, in BGRA.
    for (int32_t row = 0; row < height; row++) {
        const uint8_t* from = rows.get() + rowBytes * size_t(height - 1 - row);
        uint8_t* to = buffer + size_t(stride) * size_t(row);
        for (int32_t column = 0; column < width; column++, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return true;
}

void GLRenderTextureCanvas::bindForSampling() {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_readTexture != 0 ? m_readTexture : textureName());
}

uint32_t GLRenderTextureCanvas::samplingTexture(std::array<float, 2>* scale) const {
    const bool readScale = (flags() & (kCanvasFlagSamplesOwnTexture | kCanvasFlagRenderTarget)) != 0;
    if (scale != nullptr)
        *scale = readScale ? m_readTextureScale : m_textureScale;
    return m_readTexture != 0 ? m_readTexture : textureName();
}
