#include "render/gpu/context/GLVideoFrameTexture.h"

#include <GLES2/gl2.h>

#include <vector>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"

std::unique_ptr<GLVideoFrameTexture> GLVideoFrameTexture::create(GLDisplayContext& context, int32_t width,
                                                                 int32_t height, uint32_t flags) {
    if ((flags & kFlagFrameTexture) == 0 || width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<GLVideoFrameTexture> texture(new GLVideoFrameTexture(context, width, height, flags));
    if (!texture->allocate())
        return nullptr;
    return texture;
}

GLVideoFrameTexture::GLVideoFrameTexture(GLDisplayContext& context, int32_t width, int32_t height,
                                         uint32_t flags)
    : ListenerLink(&context),
      m_context(context),
      m_width(width),
      m_height(height),
      m_flags(flags),
      m_filtering(GL_LINEAR) {}

GLVideoFrameTexture::~GLVideoFrameTexture() {
    releaseTextures(false);
    m_staging.free();
}

int32_t GLVideoFrameTexture::formatFlags() const {
    const bool alpha = (m_flags & kFlagAlphaPlane) != 0;
    int32_t flags = kFormatPadded | (alpha ? kFormatLumaAlpha | kFormatAlpha : kFormatLumaOnly);
    // The render interface converts the planes with the colour standard and
    // range of the last whole frame written, as the software conversion of
    // that frame does; planes written without one are BT.601 video range.
    if (colorMatrix() == nullptr)
        return flags;
    static constexpr int32_t kStandards[] = {0, kStandardBT709, kStandardSMPTE240M, kStandardFCC};
    if (colorSpace() >= 0 && colorSpace() < 4)
        flags |= kStandards[colorSpace()];
    if (fullRange())
        flags |= kFullRangeVideo;
    return flags;
}

bool GLVideoFrameTexture::allocate() {
    const GLPlatformContext* platform = m_context.platformContext();
    const bool powerOfTwo = platform != nullptr && platform->caps().limitedNPOT;
    if (!m_staging.allocate(m_width, m_height, m_layout, (m_flags & kFlagAlphaPlane) != 0, powerOfTwo))
        return false;
    if (createTextures())
        return true;
    releaseTextures(false);
    m_staging.free();
    return false;
}

bool GLVideoFrameTexture::createTextures() {
    if (m_texturesCreated)
        return true;
    m_context.makeCurrent();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t i = 0; i < m_staging.count(); i++) {
        FrameStagingPlanes::Plane& plane = m_staging.plane(i);
        glGenTextures(1, &plane.texture);
        if (plane.texture == 0)
            return false;
        glBindTexture(GL_TEXTURE_2D, plane.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_filtering));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_filtering));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(plane.format), plane.width, plane.height, 0, plane.format,
                     GL_UNSIGNED_BYTE, nullptr);
        // Mid grey until the first frame comes.
        const std::vector<uint8_t> grey(size_t(plane.rowBytes), FrameStagingPlanes::kBlankByte);
        for (int32_t y = 0; y < plane.height; y++)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, plane.width, 1, plane.format, GL_UNSIGNED_BYTE,
                            grey.data());
        if (m_context.checkGLErrors() != 0) {
            glBindTexture(GL_TEXTURE_2D, 0);
            return false;
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    m_texturesCreated = true;
    return true;
}

void GLVideoFrameTexture::frameWritten() {
    m_hasData = true;
    m_dirty = true;
}

void GLVideoFrameTexture::writeYuvPlanes(const YuvPlanes& planes, int32_t firstRow, int32_t rowCount,
                                         int32_t lumaStride, int32_t chromaStride) {
    if (m_staging.writeYuv(planes, firstRow, rowCount, lumaStride, chromaStride))
        frameWritten();
}

void GLVideoFrameTexture::writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode) {
    if (m_staging.writeRgbRows(source, stride, mode))
        frameWritten();
}

bool GLVideoFrameTexture::switchToRgba() {
    if (m_layout == FrameStagingPlanes::kLayoutRgba)
        return true;
    releaseTextures(false);
    m_staging.free();
    m_layout = FrameStagingPlanes::kLayoutRgba;
    m_hasData = false;
    return allocate();
}

bool GLVideoFrameTexture::prepare() {
    // A context that went (its owner's link is gone) has nothing to draw
    // with.
    if (!m_hasData || m_staging.count() == 0 || owner() == nullptr)
        return false;
    if (!createTextures())
        return false;
    if (!m_dirty)
        return true;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int32_t i = 0; i < m_staging.count(); i++) {
        const FrameStagingPlanes::Plane& plane = m_staging.plane(i);
        glActiveTexture(GL_TEXTURE0 + GLenum(i));
        glBindTexture(GL_TEXTURE_2D, plane.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, plane.width, plane.height, plane.format, GL_UNSIGNED_BYTE,
                        plane.data);
        // The next write that changes the frame tries again.
        if (glGetError() != GL_NO_ERROR)
            break;
    }
    glActiveTexture(GL_TEXTURE0);
    m_dirty = false;
    return true;
}

bool GLVideoFrameTexture::bindPlanes(int32_t firstUnit, int32_t filtering) {
    if (!prepare())
        return false;
    // This bind samples as it asks (not as the bind before it asked), and
    // textures made again later start so.
    m_filtering = filtering == kFilterBilinear ? GL_LINEAR : GL_NEAREST;
    for (int32_t i = 0; i < m_staging.count(); i++) {
        glActiveTexture(GL_TEXTURE0 + GLenum(firstUnit + i));
        glBindTexture(GL_TEXTURE_2D, m_staging.plane(i).texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_filtering));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_filtering));
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void GLVideoFrameTexture::releaseTextures(bool contextGone) {
    if (!m_texturesCreated && !hasTexture())
        return;
    contextGone = contextGone || owner() == nullptr;
    if (!contextGone)
        m_context.makeCurrent();
    for (int32_t i = 0; i < m_staging.count(); i++) {
        FrameStagingPlanes::Plane& plane = m_staging.plane(i);
        if (plane.texture != 0 && !contextGone)
            glDeleteTextures(1, &plane.texture);
        plane.texture = 0;
    }
    m_texturesCreated = false;
    m_dirty = true;
}

void GLVideoFrameTexture::notify() {
    releaseTextures(false);
}

bool GLVideoFrameTexture::agrees() {
    return allocate();
}
