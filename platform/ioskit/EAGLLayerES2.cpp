#include "platform/ioskit/EAGLLayerES2.h"

#include <GLES3/gl3.h>

namespace ioskit::es2 {

bool renderbufferStorage(bool rgb565, int32_t width, int32_t height) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, rgb565 ? GL_RGB565 : GL_RGBA8, width, height);
    return glGetError() == GL_NO_ERROR;
}

void readRenderbufferRows(int32_t y, int32_t width, int32_t rows, uint8_t* out) {
    GLint renderbuffer = 0;
    GLint readFramebuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    GLuint own = 0;
    glGenFramebuffers(1, &own);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, own);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              GLuint(renderbuffer));
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    glDeleteFramebuffers(1, &own);
}

}  // namespace ioskit::es2
