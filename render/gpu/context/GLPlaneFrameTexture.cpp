#include "render/gpu/context/GLPlaneFrameTexture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"

namespace {

constexpr uint8_t kMidGrey = 127;

int32_t padded(int32_t size, bool powerOfTwo) {
    int32_t out = size;
    if (powerOfTwo) {
        out = 1;
        while (out < size)
            out <<= 1;
    }
    return (out + 31) & ~31;
}

}  // namespace

GLPlaneFrameTexture::GLPlaneFrameTexture(GLDisplayContext& context, GLStageVideoPlane& owner, int32_t width,
                                         int32_t height)
    : m_context(context), m_owner(owner), m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
    allocatePlanes();
}

GLPlaneFrameTexture::~GLPlaneFrameTexture() {
    releaseTextures(false);
    freePlanes();
}

bool GLPlaneFrameTexture::allocatePlanes() {
    if (m_planeCount > 0)
        return true;
    if (m_width <= 0 || m_height <= 0)
        return false;
    const GLPlatformContext* platform = m_context.platformContext();
    const bool powerOfTwo = platform != nullptr && platform->caps().limitedNPOT;
    m_paddedWidth = padded(m_width, powerOfTwo);
    m_paddedHeight = padded(m_height, powerOfTwo);
    m_scaleX = 1.0f / float(m_paddedWidth);
    m_scaleY = 1.0f / float(m_paddedHeight);
    const int32_t count = m_layout == kLayoutRgba ? 1 : 2;
    for (int32_t i = 0; i < count; i++) {
        Plane& plane = m_planes[size_t(i)];
        const bool chroma = i == 1;
        plane.width = chroma ? m_paddedWidth / 2 : m_paddedWidth;
        plane.height = chroma ? m_paddedHeight / 2 : m_paddedHeight;
        plane.bytesPerTexel = m_layout == kLayoutRgba ? 4 : (chroma ? 2 : 1);
        plane.format = m_layout == kLayoutRgba ? GL_RGBA : (chroma ? GL_LUMINANCE_ALPHA : GL_LUMINANCE);
        plane.rowBytes = plane.width * plane.bytesPerTexel;
        // Room for aligning the first row.
        const size_t bytes = size_t(plane.rowBytes) * size_t(plane.height) + 34;
        plane.storage.reset(new (std::nothrow) uint8_t[bytes + 31]);
        if (plane.storage == nullptr) {
            freePlanes();
            return false;
        }
        const auto address = reinterpret_cast<uintptr_t>(plane.storage.get());
        plane.data = plane.storage.get() + ((32 - address % 32) % 32);
        std::memset(plane.data, kMidGrey, bytes);
        m_planeCount = i + 1;
    }
    return true;
}

void GLPlaneFrameTexture::freePlanes() {
    for (Plane& plane : m_planes) {
        plane.storage.reset();
        plane.data = nullptr;
    }
    m_planeCount = 0;
}

bool GLPlaneFrameTexture::resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return false;
    releaseTextures(false);
    freePlanes();
    m_width = width;
    m_height = height;
    m_hasData = false;
    m_updated = false;
    return allocatePlanes();
}

void GLPlaneFrameTexture::frameWritten() {
    m_hasData = true;
    m_updated = true;
}

void GLPlaneFrameTexture::writeYuvPlanes(const YuvPlanes& planes, int32_t firstRow, int32_t rowCount,
                                         int32_t lumaStride, int32_t chromaStride) {
    if (planes.luma == nullptr || lumaStride == 0 || m_layout != kLayoutYuv || m_planeCount < 2 || firstRow < 0)
        return;
    const int32_t rows = std::min(rowCount, m_height - firstRow);
    if (rows < 1)
        return;
    const Plane& luma = m_planes[0];
    for (int32_t y = 0; y < rows; y++) {
        uint8_t* out = luma.row(firstRow + y);
        std::memcpy(out, planes.luma + ptrdiff_t(y) * lumaStride, size_t(m_width));
        if (m_width < luma.width)
            out[m_width] = out[m_width - 1];
    }
    const bool lastRow = firstRow + rows == m_height;
    if (lastRow && (m_height & 1) != 0 && m_height < luma.height)
        std::memcpy(luma.row(m_height), luma.row(m_height - 1), size_t(std::min(m_width + 1, luma.rowBytes)));
    const Plane& chroma = m_planes[1];
    const int32_t chromaFirst = firstRow / 2;
    const int32_t chromaRows = rows / 2;
    const int32_t texels = (m_width + 1) / 2;
    if (planes.firstChroma != nullptr && planes.secondChroma != nullptr) {
        for (int32_t y = 0; y < chromaRows; y++) {
            uint8_t* out = chroma.row(chromaFirst + y);
            const uint8_t* first = planes.firstChroma + ptrdiff_t(y) * chromaStride;
            const uint8_t* second = planes.secondChroma + ptrdiff_t(y) * chromaStride;
            for (int32_t x = 0; x < texels; x++) {
                out[2 * x] = first[x];
                out[2 * x + 1] = second[x];
            }
            if (texels < chroma.width) {
                out[2 * texels] = out[2 * texels - 2];
                out[2 * texels + 1] = out[2 * texels - 1];
            }
        }
        const int32_t lastChroma = m_height / 2;
        if (chromaRows > 0 && chromaFirst + chromaRows == lastChroma && (m_height & 1) != 0 &&
            lastChroma < chroma.height)
            std::memcpy(chroma.row(lastChroma), chroma.row(lastChroma - 1),
                        size_t(std::min(2 * texels + 2, chroma.rowBytes)));
    }
    frameWritten();
}

bool GLPlaneFrameTexture::switchToRgba() {
    if (m_layout == kLayoutRgba)
        return true;
    releaseTextures(false);
    freePlanes();
    m_layout = kLayoutRgba;
    m_hasData = false;
    m_updated = false;
    return allocatePlanes();
}

void GLPlaneFrameTexture::writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode) {
    if (source == nullptr || m_layout != kLayoutRgba || m_planeCount < 1)
        return;
    const Plane& plane = m_planes[0];
    for (int32_t y = 0; y < m_height; y++) {
        const uint8_t* in = source + ptrdiff_t(y) * stride;
        uint8_t* out = plane.row(y);
        if (mode == kRowsRgb) {
            for (int32_t x = 0; x < m_width; x++) {
                out[4 * x] = in[3 * x];
                out[4 * x + 1] = in[3 * x + 1];
                out[4 * x + 2] = in[3 * x + 2];
                out[4 * x + 3] = 0xff;
            }
        } else {
            std::memcpy(out, in, size_t(m_width) * 4);
        }
    }
    frameWritten();
}

bool GLPlaneFrameTexture::createTextures() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t i = 0; i < m_planeCount; i++) {
        Plane& plane = m_planes[size_t(i)];
        if (plane.texture != 0)
            glDeleteTextures(1, &plane.texture);
        glGenTextures(1, &plane.texture);
        if (plane.texture == 0)
            return false;
        glActiveTexture(GL_TEXTURE0 + GLenum(i));
        glBindTexture(GL_TEXTURE_2D, plane.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(plane.format), plane.width, plane.height, 0, plane.format,
                     GL_UNSIGNED_BYTE, plane.data);
        if (m_context.checkGLErrors() != 0) {
            glBindTexture(GL_TEXTURE_2D, 0);
            return false;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    m_texturesCreated = true;
    return true;
}

bool GLPlaneFrameTexture::prepare() {
    if (!m_hasData || m_planeCount == 0)
        return false;
    if (!m_texturesCreated)
        return createTextures();
    if (!m_updated)
        return true;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t i = 0; i < m_planeCount; i++) {
        const Plane& plane = m_planes[size_t(i)];
        glActiveTexture(GL_TEXTURE0 + GLenum(i));
        glBindTexture(GL_TEXTURE_2D, plane.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, plane.width, plane.height, plane.format, GL_UNSIGNED_BYTE,
                        plane.data);
        if (glGetError() != GL_NO_ERROR)
            break;
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
}

bool GLPlaneFrameTexture::bindPlanes(int32_t firstUnit) {
    if (!prepare())
        return false;
    for (int32_t i = 0; i < m_planeCount; i++) {
        glActiveTexture(GL_TEXTURE0 + GLenum(firstUnit + i));
        glBindTexture(GL_TEXTURE_2D, m_planes[size_t(i)].texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void GLPlaneFrameTexture::unbindPlanes(int32_t firstUnit) {
    for (int32_t i = 0; i < m_planeCount; i++) {
        glActiveTexture(GL_TEXTURE0 + GLenum(firstUnit + i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GLPlaneFrameTexture::releaseTextures(bool contextGone) {
    if (!m_texturesCreated && m_planes[0].texture == 0 && m_planes[1].texture == 0)
        return;
    if (!contextGone)
        m_context.makeCurrent();
    for (Plane& plane : m_planes) {
        if (plane.texture != 0 && !contextGone)
            glDeleteTextures(1, &plane.texture);
        plane.texture = 0;
    }
    m_texturesCreated = false;
}
