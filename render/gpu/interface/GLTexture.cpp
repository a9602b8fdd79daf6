#include "render/gpu/interface/GLTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstddef>
#include <memory>
#include <new>

#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/PixelRowConverter.h"

namespace {

// Bytes of rows × rowBytes when they fit in memory this process can
// address.
bool bufferBytes(int64_t rowBytes, int64_t rows, size_t& out) {
    if (rowBytes <= 0 || rows <= 0 || rowBytes > int64_t(PTRDIFF_MAX) / rows)
        return false;
    out = size_t(rowBytes * rows);
    return true;
}

}  // namespace

bool GLTexture::allocate(GLRenderInterface& ri, int32_t width, int32_t height, int32_t format) {
    ri.beginFrame();
    if (format < 0 || format >= kNoFormat || width <= 0 || height <= 0) {
        release(ri, false);
        return false;
    }
    const auto storage = int32_t(ri.textureFormat(format).storageFormat);
    if (m_name != 0 && m_format == storage && m_requestedWidth == width && m_requestedHeight == height)
        return true;
    m_format = storage;
    if (m_name == 0)
        glGenTextures(1, &m_name);
    if (m_name == 0)
        return false;
    m_requestedWidth = width;
    m_requestedHeight = height;
    m_allocatedWidth = width;
    m_allocatedHeight = height;
    ri.clampTextureSize(m_allocatedWidth, m_allocatedHeight);
    const TextureFormatEntry& entry = ri.textureFormat(storage);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(entry.internalFormat), m_allocatedWidth, m_allocatedHeight, 0,
                 entry.format, entry.type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool GLTexture::bind(GLRenderInterface& ri, int32_t unit, int32_t filterCode) {
    ri.beginFrame();
    if (m_name == 0)
        return false;
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, m_name);
    const uint32_t wanted = filterCode == 2 ? GL_LINEAR : GL_NEAREST;
    if (wanted != m_filter) {
        m_filter = wanted;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(wanted));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(wanted));
    }
    m_bound = true;
    return true;
}

void GLTexture::unbind(GLRenderInterface& ri, int32_t unit) {
    ri.beginFrame();
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    m_bound = false;
}

void GLTexture::release(GLRenderInterface& ri, bool keepName) {
    if (m_name != 0 && !keepName && ri.beginFrame())
        glDeleteTextures(1, &m_name);
    m_name = 0;
    m_format = kNoFormat;
    m_requestedWidth = m_requestedHeight = 0;
    m_allocatedWidth = m_allocatedHeight = 0;
    m_filter = GL_NEAREST;
    m_bound = false;
}

bool GLTexture::upload(GLRenderInterface& ri, int32_t x, int32_t y, int32_t width, int32_t height,
                       const uint8_t* pixels, int32_t rowBytes, int32_t format, const uint8_t* palette) {
    if (m_name == 0 || pixels == nullptr || width <= 0 || height <= 0)
        return false;
    ri.beginFrame();
    // A clamped texture takes the rectangle scaled down to its size.
    int64_t left = x;
    int64_t top = y;
    int64_t columns = width;
    int64_t rows = height;
    const bool rescaled = m_allocatedWidth != m_requestedWidth || m_allocatedHeight != m_requestedHeight;
    if (rescaled) {
        left = left * m_allocatedWidth / m_requestedWidth;
        columns = columns * m_allocatedWidth / m_requestedWidth;
        top = top * m_allocatedHeight / m_requestedHeight;
        rows = rows * m_allocatedHeight / m_requestedHeight;
        if (columns <= 0 || rows <= 0)
            return true;
    }
    const TextureFormatEntry& entry = ri.textureFormat(m_format);
    const int64_t bits = entry.bitsPerPixel;
    const bool tight = int64_t(rowBytes) * 8 == int64_t(width) * bits;

    const uint8_t* data = pixels;
    int64_t sentRowBytes = rowBytes;
    bool rowLength = false;
    std::unique_ptr<uint8_t[]> buffer;
    if (!rescaled && format == m_format && (tight || ri.hasUnpackSubimage())) {
        rowLength = !tight;
    } else {
        sentRowBytes = columns * bits / 8;
        size_t bytes = 0;
        if (!bufferBytes(sentRowBytes, rows, bytes) || sentRowBytes > INT32_MAX)
            return false;
        buffer.reset(new (std::nothrow) uint8_t[bytes]);
        if (buffer == nullptr)
            return false;
        const std::unique_ptr<PixelRowConverter> reader =
            makeConverter(format, const_cast<uint8_t*>(pixels), rowBytes, width, height, palette);
        const std::unique_ptr<PixelRowConverter> writer = makeConverter(
            m_format, buffer.get(), int32_t(sentRowBytes), int32_t(columns), int32_t(rows), nullptr);
        if (reader == nullptr || writer == nullptr)
            return false;
        convertPixels(*reader, *writer);
        data = buffer.get();
    }

    ri.drainErrors();
    if (rowLength)
        glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, GLint(sentRowBytes * 8 / bits));
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentFor(size_t(sentRowBytes), data));
    glBindTexture(GL_TEXTURE_2D, m_name);
    if (left == 0 && top == 0 && columns == m_allocatedWidth && rows == m_allocatedHeight)
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(entry.internalFormat), m_allocatedWidth, m_allocatedHeight, 0,
                     entry.format, entry.type, data);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(left), GLint(top), GLsizei(columns), GLsizei(rows),
                        entry.format, entry.type, data);
    if (rowLength)
        glPixelStorei(GL_UNPACK_ROW_LENGTH_EXT, 0);
    const bool sent = ri.drainErrors();
    glBindTexture(GL_TEXTURE_2D, 0);
    return sent;
}
