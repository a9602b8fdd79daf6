// The blend modes fixed-function blending cannot give (multiply over
// translucent pixels, screen, lighten, darken, difference, overlay, hard
// light), on a device without framebuffer fetch: the pixels a composite
// covers are copied from the target into a texture of the interface's
// own, and the texture-quad program blends over the copy with blending
// off, writing the result. A multisampled target cannot be copied: its
// samples are resolved into the texture through a framebuffer of the
// interface's own, where the driver blits.
#include <GLES2/gl2.h>
#include <GLES3/gl3.h>

#include <algorithm>

#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/context/GLEntryPoints.h"
#include "render/gpu/interface/GLRenderInterface.h"

bool GLRenderInterface::resolveBlendDestination(const SRECT& area) {
    settleBatch();
    const GLEntryPoints& entries = GLEntryPoints::get();
    if (entries.blitFramebuffer == nullptr && entries.resolveMultisampleFramebuffer == nullptr)
        return false;
    GLint drawn = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    if (m_blendDestinationFramebuffer == 0)
        glGenFramebuffers(1, &m_blendDestinationFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_blendDestinationFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_blendDestination, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(drawn));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_blendDestinationFramebuffer);
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        if (entries.blitFramebuffer != nullptr) {
            // A blit is itself scissored: the test is off while it runs.
            glDisable(GL_SCISSOR_TEST);
            entries.blit(area.xmin, area.ymin, area.xmax, area.ymax, area.xmin, area.ymin, area.xmax,
                         area.ymax, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            // The resolve covers the scissor box.
            glEnable(GL_SCISSOR_TEST);
            glScissor(area.xmin, area.ymin, area.xmax - area.xmin, area.ymax - area.ymin);
            entries.resolve();
            glScissor(box[0], box[1], box[2], box[3]);
        }
        if (scissored)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(drawn));
    return complete;
}

bool GLRenderInterface::copyBlendDestination(const GLRenderTarget& target, const SRECT& rect) {
    settleBatch();
    SRECT area = flipped(rect, target);
    srectIntersect(area, area, currentClip(target));
    srectIntersect(area, area, target.bounds);
    if (area.isEmpty() || area.xmax <= area.xmin || area.ymax <= area.ymin)
        return false;
    const int32_t width = area.xmax - area.xmin, height = area.ymax - area.ymin;
    applyPendingClears();
    const GLenum format = beginTargetCopy(m_blendDestination);
    // Samples resolve where they lie: the texture then covers the target.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    const bool resolved = sampleBuffers > 0;
    const int32_t needWidth = resolved ? target.width() : width;
    const int32_t needHeight = resolved ? target.height() : height;
    // The storage grows to the largest area copied and is kept.
    if (needWidth > m_blendDestinationWidth || needHeight > m_blendDestinationHeight ||
        format != m_blendDestinationFormat) {
        m_blendDestinationWidth = std::max(needWidth, m_blendDestinationWidth);
        m_blendDestinationHeight = std::max(needHeight, m_blendDestinationHeight);
        m_blendDestinationFormat = format;
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), m_blendDestinationWidth, m_blendDestinationHeight, 0,
                     format, GL_UNSIGNED_BYTE, nullptr);
    }
    bool copied = true;
    if (resolved)
        copied = resolveBlendDestination(area);
    else
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, area.xmin, area.ymin, width, height);
    glActiveTexture(GL_TEXTURE0);
    m_blendDestinationSource = resolved ? SRECT{0, width, 0, height} : area;
    return glGetError() == GL_NO_ERROR && copied;
}

void GLRenderInterface::setBlendDestinationMap() {
    settleBatch();
    if (m_currentProgram == nullptr || m_blendDestinationWidth <= 0 || m_blendDestinationHeight <= 0)
        return;
    const float sx = 1.0f / float(m_blendDestinationWidth);
    const float sy = 1.0f / float(m_blendDestinationHeight);
    const float map[4] = {sx, sy, -float(m_blendDestinationSource.xmin) * sx,
                          -float(m_blendDestinationSource.ymin) * sy};
    m_currentProgram->setUniform4fv("u_destinationMap", map, 1);
}

void GLRenderInterface::releaseBlendDestination() {
    settleBatch();
    if (m_blendDestinationFramebuffer != 0)
        glDeleteFramebuffers(1, &m_blendDestinationFramebuffer);
    m_blendDestinationFramebuffer = 0;
    if (m_blendDestination != 0)
        glDeleteTextures(1, &m_blendDestination);
    m_blendDestination = 0;
    m_blendDestinationWidth = m_blendDestinationHeight = 0;
    m_blendDestinationFormat = 0;
}
