#include "render/gpu/context/GLVideoOverlay.h"

#include <GLES2/gl2.h>

#include <algorithm>

GLVideoOverlay::~GLVideoOverlay() {
    releaseTextures(false);
}

void GLVideoOverlay::setSize(int32_t width, int32_t height) {
    const CriticalSectionHolder hold(&m_lock);
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

bool GLVideoOverlay::writableBuffer(const SRECT& rect, uint8_t** pixels, int32_t* rowBytes) {
    const CriticalSectionHolder hold(&m_lock);
    if (rect.xmin < 0 || rect.ymin < 0 || rect.xmax > m_width || rect.ymax > m_height || rect.xmin >= rect.xmax ||
        rect.ymin >= rect.ymax)
        return false;
    Buffer& back = m_buffers[size_t(1 - m_current)];
    if (back.allocatedWidth < m_width || back.allocatedHeight < m_height || back.pixels == nullptr) {
        back.pixels.reset(new uint8_t[size_t(m_width) * 4 * size_t(m_height)]());
        back.allocatedWidth = m_width;
        back.allocatedHeight = m_height;
    }
    if (back.width != m_width || back.height != m_height) {
        back.rowBytes = m_width * 4;
        back.width = m_width;
        back.height = m_height;
        back.recreate = true;
    }
    *pixels = back.pixels.get() + size_t(rect.ymin) * size_t(back.rowBytes) + size_t(rect.xmin) * 4;
    *rowBytes = back.rowBytes;
    return true;
}

void GLVideoOverlay::commit(const SRECT* imageRects, const SRECT* screenRects, int32_t count) {
    const CriticalSectionHolder hold(&m_lock);
    m_count = std::clamp(count, 0, kMaxRects);
    m_current = 1 - m_current;
    m_buffers[size_t(m_current)].updated = true;
    for (int32_t i = 0; i < m_count; i++) {
        m_imageRects[size_t(i)] = imageRects[i];
        m_screenRects[size_t(i)] = screenRects[i];
    }
}

void GLVideoOverlay::reset() {
    const CriticalSectionHolder hold(&m_lock);
    for (Buffer& buffer : m_buffers) {
        buffer.recreate = true;
        buffer.updated = true;
        buffer.width = buffer.height = buffer.rowBytes = 0;
        buffer.allocatedWidth = buffer.allocatedHeight = 0;
        buffer.pixels.reset();
    }
    m_count = 0;
    m_current = 0;
}

int32_t GLVideoOverlay::currentBuffer() const {
    const CriticalSectionHolder hold(&m_lock);
    return m_current;
}

int32_t GLVideoOverlay::rectCount() const {
    const CriticalSectionHolder hold(&m_lock);
    return m_count;
}

// Only the image rectangles that lie inside the buffer are uploaded: a
// rectangle reaching outside would read past its pixels.
void GLVideoOverlay::upload(Buffer& buffer) const {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t i = 0; i < m_count; i++) {
        const SRECT& r = m_imageRects[size_t(i)];
        if (r.xmin < 0 || r.ymin < 0 || r.xmax > buffer.width || r.ymax > buffer.height || r.xmin >= r.xmax ||
            r.ymin >= r.ymax)
            continue;
        for (int32_t row = r.ymin; row < r.ymax; row++)
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.xmin, row, r.xmax - r.xmin, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            buffer.pixels.get() + size_t(row) * size_t(buffer.rowBytes) + size_t(r.xmin) * 4);
    }
}

void GLVideoOverlay::draw(int32_t x, int32_t y, const GLBlitPrograms::Projection& projection,
                          GLBlitPrograms& programs) {
    const CriticalSectionHolder hold(&m_lock);
    if (m_count <= 0)
        return;
    Buffer& buffer = m_buffers[size_t(m_current)];
    if (buffer.pixels == nullptr || buffer.width <= 0 || buffer.height <= 0)
        return;
    glActiveTexture(GL_TEXTURE0);
    if (buffer.recreate) {
        if (buffer.texture != 0)
            glDeleteTextures(1, &buffer.texture);
        glGenTextures(1, &buffer.texture);
        glBindTexture(GL_TEXTURE_2D, buffer.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, buffer.width, buffer.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     buffer.pixels.get());
        buffer.recreate = false;
        buffer.updated = false;
    } else {
        glBindTexture(GL_TEXTURE_2D, buffer.texture);
        if (buffer.updated) {
            upload(buffer);
            buffer.updated = false;
        }
    }
    const float sx = 1.0f / float(buffer.width);
    const float sy = 1.0f / float(buffer.height);
    for (int32_t i = 0; i < m_count; i++) {
        const SRECT& s = m_screenRects[size_t(i)];
        const SRECT& t = m_imageRects[size_t(i)];
        // The overlay's pixels are premultiplied RGBA over the video.
        programs.draw(projection,
                      GLBlitPrograms::quad(float(s.xmin + x), float(s.ymin + y), float(s.xmax + x),
                                           float(s.ymax + y), float(t.xmin) * sx, float(t.ymin) * sy,
                                           float(t.xmax) * sx, float(t.ymax) * sy),
                      nullptr, 0, true, GLBlitPrograms::kPlain);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLVideoOverlay::releaseTextures(bool contextGone) {
    const CriticalSectionHolder hold(&m_lock);
    for (Buffer& buffer : m_buffers) {
        if (buffer.texture != 0 && !contextGone)
            glDeleteTextures(1, &buffer.texture);
        buffer.texture = 0;
        buffer.recreate = true;
    }
}
