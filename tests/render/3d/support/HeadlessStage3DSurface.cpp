#include "tests/render/3d/support/HeadlessStage3DSurface.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "render/3d/gl/GLContext3DDevice.h"
#include "render/software/Canvas.h"

HeadlessStage3DSurface* HeadlessStage3DSurface::create(int32_t width, int32_t height) {
    if (!ioskit::GLContext::isAvailable())
        return nullptr;
    auto* surface = new HeadlessStage3DSurface();
    surface->m_context = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
    if (surface->m_context == nullptr || !surface->makeContextCurrent()) {
        delete surface;
        return nullptr;
    }
    GLuint framebuffer = 0, renderbuffers[2] = {};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    surface->m_framebuffer = framebuffer;
    surface->m_renderbuffers[0] = renderbuffers[0];
    surface->m_renderbuffers[1] = renderbuffers[1];
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        delete surface;
        return nullptr;
    }
    return surface;
}

HeadlessStage3DSurface::~HeadlessStage3DSurface() {
    if (m_context != nullptr && makeContextCurrent()) {
        const GLuint framebuffer = m_framebuffer;
        glDeleteFramebuffers(1, &framebuffer);
        const GLuint renderbuffers[2] = {m_renderbuffers[0], m_renderbuffers[1]};
        glDeleteRenderbuffers(2, renderbuffers);
    }
    ioskit::GLContext::setCurrentContext(nullptr);
}

uint32_t HeadlessStage3DSurface::textureTarget() const {
    return GL_TEXTURE_2D;
}

bool HeadlessStage3DSurface::makeContextCurrent() {
    return ioskit::GLContext::setCurrentContext(m_context.get());
}

bool HeadlessStage3DSurface::bindScreenAsRenderTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
}

bool HeadlessStage3DSurface::readBack(GLContext3DDevice& device, Canvas& canvas) {
    if (!canvas.lock(nullptr, 0))
        return false;
    bool read = false;
    if (makeContextCurrent() && bindScreenAsRenderTarget()) {
        read = device.readBack(canvas.bits(), canvas.width(), canvas.height(), canvas.rowBytes(),
                               canvas.pixelFormat() == kCanvasFormatOpaque8888);
        GLContext3DDevice::flipRows(canvas.bits(), canvas.height(), canvas.width(), canvas.rowBytes());
    }
    canvas.unlock(0);
    return read;
}
