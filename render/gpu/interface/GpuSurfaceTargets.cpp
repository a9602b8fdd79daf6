#include "render/gpu/interface/GpuSurfaceTargets.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include <cstring>

bool GpuSurfaceTarget::prepare(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return false;
    if (m_texture == 0 || width > m_storageWidth || height > m_storageHeight) {
        const int32_t w = std::max(width, m_storageWidth);
        const int32_t h = std::max(height, m_storageHeight);
        if (m_texture == 0)
            glGenTextures(1, &m_texture);
        if (m_framebuffer == 0)
            glGenFramebuffers(1, &m_framebuffer);
        if (m_depthStencil == 0)
            glGenRenderbuffers(1, &m_depthStencil);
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
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        if (!complete || glGetError() != GL_NO_ERROR) {
            release();
            return false;
        }
        m_storageWidth = w;
        m_storageHeight = h;
    }
    m_width = width;
    m_height = height;
    return true;
}

void GpuSurfaceTarget::uploadRows(const uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height) {
    width = std::min(width, m_width);
    height = std::min(height, m_height);
    if (m_texture == 0 || pixels == nullptr || width <= 0 || height <= 0)
        return;
    // The words' bytes in memory are blue, green, red, alpha: GL takes red
    // first.
    m_converted.resize(size_t(width) * size_t(height) * 4);
    uint8_t* out = m_converted.data();
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* row = pixels + int64_t(y) * rowBytes;
        for (int32_t x = 0; x < width; x++, out += 4) {
            uint32_t word;
            std::memcpy(&word, row + size_t(x) * 4, 4);
            out[0] = uint8_t(word >> 16);
            out[1] = uint8_t(word >> 8);
            out[2] = uint8_t(word);
            out[3] = uint8_t(word >> 24);
        }
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_converted.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GpuSurfaceTarget::release() {
    if (m_framebuffer != 0)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depthStencil != 0)
        glDeleteRenderbuffers(1, &m_depthStencil);
    if (m_texture != 0)
        glDeleteTextures(1, &m_texture);
    m_framebuffer = m_depthStencil = m_texture = 0;
    m_storageWidth = m_storageHeight = m_width = m_height = 0;
    m_converted.clear();
    m_converted.shrink_to_fit();
}

bool GpuSurfaceTarget::begin(GLRenderInterface& ri, int32_t, int32_t) {
    resetForBegin();
    return bind(ri);
}

bool GpuSurfaceTarget::bind(GLRenderInterface& ri) {
    if (m_framebuffer == 0)
        return false;
    // Through the display context, which knows what is bound.
    GLDisplayContext& context = ri.displayContext();
    context.bindFramebuffer(m_framebuffer);
    context.setViewport(SRECT{0, m_width, 0, m_height}, 1.0f);
    return true;
}

GpuSurfaceTarget* GpuSurfaceTargets::acquire(int32_t width, int32_t height) {
    if (size_t(m_inUse) == m_targets.size())
        m_targets.push_back(std::make_unique<GpuSurfaceTarget>());
    GpuSurfaceTarget& target = *m_targets[size_t(m_inUse)];
    if (!target.prepare(width, height))
        return nullptr;
    m_inUse++;
    return &target;
}

void GpuSurfaceTargets::giveBack() {
    if (m_inUse > 0)
        m_inUse--;
}

void GpuSurfaceTargets::release() {
    for (auto& target : m_targets)
        target->release();
    m_targets.clear();
    m_inUse = 0;
}
