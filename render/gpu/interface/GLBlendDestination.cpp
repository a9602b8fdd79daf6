// The blend modes fixed-function blending cannot give (multiply over
// translucent pixels, screen, lighten, darken, difference, overlay, hard
// light), on a device without framebuffer fetch: the pixels a composite
// covers are copied from the target into a texture of the interface's
// own, and the texture-quad program blends over the copy with blending
// off, writing the result.
#include <GLES2/gl2.h>

#include <algorithm>

#include "render/3d/GLShaderProgram.h"
#include "render/gpu/interface/GLRenderInterface.h"

bool GLRenderInterface::copyBlendDestination(const GLRenderTarget& target, const SRECT& rect) {
    SRECT area = flipped(rect, target);
    srectIntersect(area, area, currentClip(target));
    srectIntersect(area, area, target.bounds);
    if (area.isEmpty() || area.xmax <= area.xmin || area.ymax <= area.ymin)
        return false;
    const int32_t width = area.xmax - area.xmin, height = area.ymax - area.ymin;
    applyPendingClears();
    // A target without alpha copies as opaque.
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    const GLenum format = alphaBits > 0 ? GL_RGBA : GL_RGB;
    // Errors of earlier calls are not the copy's.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
    }
    glActiveTexture(GL_TEXTURE1);
    if (m_blendDestination == 0) {
        glGenTextures(1, &m_blendDestination);
        glBindTexture(GL_TEXTURE_2D, m_blendDestination);
        for (const GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            glTexParameteri(GL_TEXTURE_2D, parameter, GL_NEAREST);
        for (const GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glTexParameteri(GL_TEXTURE_2D, parameter, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, m_blendDestination);
    }
    // The storage grows to the largest area copied and is kept.
    if (width > m_blendDestinationWidth || height > m_blendDestinationHeight ||
        format != m_blendDestinationFormat) {
        m_blendDestinationWidth = std::max(width, m_blendDestinationWidth);
        m_blendDestinationHeight = std::max(height, m_blendDestinationHeight);
        m_blendDestinationFormat = format;
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), m_blendDestinationWidth, m_blendDestinationHeight, 0,
                     format, GL_UNSIGNED_BYTE, nullptr);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, area.xmin, area.ymin, width, height);
    glActiveTexture(GL_TEXTURE0);
    m_blendDestinationSource = area;
    return glGetError() == GL_NO_ERROR;
}

void GLRenderInterface::setBlendDestinationMap() {
    if (m_currentProgram == nullptr || m_blendDestinationWidth <= 0 || m_blendDestinationHeight <= 0)
        return;
    const float sx = 1.0f / float(m_blendDestinationWidth);
    const float sy = 1.0f / float(m_blendDestinationHeight);
    const float map[4] = {sx, sy, -float(m_blendDestinationSource.xmin) * sx,
                          -float(m_blendDestinationSource.ymin) * sy};
    m_currentProgram->setUniform4fv("u_destinationMap", map, 1);
}

void GLRenderInterface::releaseBlendDestination() {
    if (m_blendDestination != 0)
        glDeleteTextures(1, &m_blendDestination);
    m_blendDestination = 0;
    m_blendDestinationWidth = m_blendDestinationHeight = 0;
    m_blendDestinationFormat = 0;
}
