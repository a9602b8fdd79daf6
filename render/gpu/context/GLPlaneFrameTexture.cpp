#include "render/gpu/context/GLPlaneFrameTexture.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"

GLPlaneFrameTexture::GLPlaneFrameTexture(GLDisplayContext& context, GLStageVideoPlane& owner, int32_t width,
                                         int32_t height)
    : m_context(context), m_owner(owner), m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
    allocatePlanes();
}

GLPlaneFrameTexture::~GLPlaneFrameTexture() {
    releaseTextures(false);
    m_staging.free();
}

bool GLPlaneFrameTexture::allocatePlanes() {
    const GLPlatformContext* platform = m_context.platformContext();
    const bool powerOfTwo = platform != nullptr && platform->caps().limitedNPOT;
    return m_staging.allocate(m_width, m_height, m_layout, false, powerOfTwo);
}

bool GLPlaneFrameTexture::resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return false;
    releaseTextures(false);
    m_staging.free();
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
    if (m_staging.writeYuv(planes, firstRow, rowCount, lumaStride, chromaStride))
        frameWritten();
}

bool GLPlaneFrameTexture::switchToRgba() {
    if (m_layout == kLayoutRgba)
        return true;
    releaseTextures(false);
    m_staging.free();
    m_layout = kLayoutRgba;
    m_hasData = false;
    m_updated = false;
    return allocatePlanes();
}

void GLPlaneFrameTexture::writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode) {
    if (m_staging.writeRgbRows(source, stride, mode))
        frameWritten();
}

bool GLPlaneFrameTexture::createTextures() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t i = 0; i < m_staging.count(); i++) {
        FrameStagingPlanes::Plane& plane = m_staging.plane(i);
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
    if (!m_hasData || m_staging.count() == 0)
        return false;
    if (!m_texturesCreated)
        return createTextures();
    if (!m_updated)
        return true;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t i = 0; i < m_staging.count(); i++) {
        const FrameStagingPlanes::Plane& plane = m_staging.plane(i);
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
    for (int32_t i = 0; i < m_staging.count(); i++) {
        glActiveTexture(GL_TEXTURE0 + GLenum(firstUnit + i));
        glBindTexture(GL_TEXTURE_2D, m_staging.plane(i).texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void GLPlaneFrameTexture::unbindPlanes(int32_t firstUnit) {
    for (int32_t i = 0; i < m_staging.count(); i++) {
        glActiveTexture(GL_TEXTURE0 + GLenum(firstUnit + i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GLPlaneFrameTexture::releaseTextures(bool contextGone) {
    if (!m_texturesCreated && m_staging.plane(0).texture == 0 && m_staging.plane(1).texture == 0)
        return;
    if (!contextGone)
        m_context.makeCurrent();
    for (int32_t i = 0; i < 2; i++) {
        FrameStagingPlanes::Plane& plane = m_staging.plane(i);
        if (plane.texture != 0 && !contextGone)
            glDeleteTextures(1, &plane.texture);
        plane.texture = 0;
    }
    m_texturesCreated = false;
}
