#include "render/gpu/interface/GLTextureHandle.h"

#include <GLES2/gl2.h>

bool GLTextureHandle::bindTexture(GLRenderInterface&, int32_t unit, int32_t, int32_t filtering) {
    const GLint filter = filtering == kFilterBilinear ? GL_LINEAR : GL_NEAREST;
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return true;
}

void GLTextureHandle::unbindTexture(GLRenderInterface&, int32_t unit) {
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
}
