#include "render/gpu/filters/GpuFilterTargets.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"

bool GpuFilterTarget::ensureSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return false;
    if (m_texture != 0 && width <= m_width && height <= m_height)
        return true;
    const int32_t w = std::max(width, m_width);
    const int32_t h = std::max(height, m_height);
    if (m_texture == 0)
        glGenTextures(1, &m_texture);
    if (m_framebuffer == 0)
        glGenFramebuffers(1, &m_framebuffer);
    while (glGetError() != GL_NO_ERROR) {
    }
    // The target being drawn into stays bound.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    if (!complete || glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    m_width = w;
    m_height = h;
    return true;
}

void GpuFilterTarget::bindTexture(int32_t unit, bool bilinear) const {
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, m_texture);
    const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glActiveTexture(GL_TEXTURE0);
}

void GpuFilterTarget::release() {
    if (m_framebuffer != 0)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_texture != 0)
        glDeleteTextures(1, &m_texture);
    m_framebuffer = m_texture = 0;
    m_width = m_height = 0;
}

bool GpuFilterTarget::begin(GLRenderInterface& ri, int32_t, int32_t) {
    resetForBegin();
    return bind(ri);
}

bool GpuFilterTarget::bind(GLRenderInterface& ri) {
    if (m_framebuffer == 0)
        return false;
    bounds = SRECT{0, m_width, 0, m_height};
    // Through the display context, which knows what is bound: a target
    // below on the stack is bound again through it when this one is popped.
    GLDisplayContext& context = ri.displayContext();
    context.bindFramebuffer(m_framebuffer);
    context.setViewport(bounds, 1.0f);
    return true;
}

void GpuFilterTargets::release() {
    m_auxiliary.release();
    m_first.release();
    m_second.release();
}
