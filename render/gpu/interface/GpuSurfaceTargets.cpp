#include "render/gpu/interface/GpuSurfaceTargets.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"

bool GpuSurfaceTarget::prepare(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return false;
    if (m_objects.texture == 0 || width > m_storageWidth || height > m_storageHeight) {
        const int32_t w = std::max(width, m_storageWidth);
        const int32_t h = std::max(height, m_storageHeight);
        if (!allocateColourTargetStorage(m_objects, w, h, true)) {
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
    if (m_objects.texture == 0 || pixels == nullptr || width <= 0 || height <= 0)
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
    glBindTexture(GL_TEXTURE_2D, m_objects.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_converted.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GpuSurfaceTarget::release() {
    deleteColourTargetObjects(m_objects);
    m_storageWidth = m_storageHeight = m_width = m_height = 0;
    m_converted.clear();
    m_converted.shrink_to_fit();
}

bool GpuSurfaceTarget::begin(GLRenderInterface& ri, int32_t, int32_t) {
    resetForBegin();
    return bind(ri);
}

bool GpuSurfaceTarget::bind(GLRenderInterface& ri) {
    if (m_objects.framebuffer == 0)
        return false;
    // Through the display context, which knows what is bound.
    GLDisplayContext& context = ri.displayContext();
    context.bindFramebuffer(m_objects.framebuffer);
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
