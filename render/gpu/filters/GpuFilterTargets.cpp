#include "render/gpu/filters/GpuFilterTargets.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"

bool GpuFilterTarget::ensureSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return false;
    if (m_objects.texture != 0 && width <= m_width && height <= m_height)
        return true;
    const int32_t w = std::max(width, m_width);
    const int32_t h = std::max(height, m_height);
    if (!allocateColourTargetStorage(m_objects, w, h, false)) {
        release();
        return false;
    }
    m_width = w;
    m_height = h;
    return true;
}

void GpuFilterTarget::bindTexture(int32_t unit, bool bilinear) const {
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, m_objects.texture);
    const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glActiveTexture(GL_TEXTURE0);
}

void GpuFilterTarget::release() {
    deleteColourTargetObjects(m_objects);
    m_width = m_height = 0;
}

bool GpuFilterTarget::begin(GLRenderInterface& ri, int32_t, int32_t) {
    resetForBegin();
    return bind(ri);
}

bool GpuFilterTarget::bind(GLRenderInterface& ri) {
    if (m_objects.framebuffer == 0)
        return false;
    bounds = SRECT{0, m_width, 0, m_height};
    // Through the display context, which knows what is bound: a target
    // below on the stack is bound again through it when this one is popped.
    GLDisplayContext& context = ri.displayContext();
    context.bindFramebuffer(m_objects.framebuffer);
    context.setViewport(bounds, 1.0f);
    return true;
}

void GpuFilterTargets::release() {
    m_auxiliary.release();
    m_first.release();
    m_second.release();
}
