#include "render/gpu/context/GLColourTargetStorage.h"

#include <GLES2/gl2ext.h>

#include "render/gpu/context/GLHelpers.h"

bool allocateColourTargetStorage(GLColourTargetObjects& objects, int32_t width, int32_t height,
                                 bool withDepthStencil) {
    if (objects.texture == 0)
        glGenTextures(1, &objects.texture);
    if (objects.framebuffer == 0)
        glGenFramebuffers(1, &objects.framebuffer);
    if (withDepthStencil && objects.depthStencil == 0)
        glGenRenderbuffers(1, &objects.depthStencil);
    clearGLErrors();
    // The target being drawn into stays bound.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindTexture(GL_TEXTURE_2D, objects.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (withDepthStencil) {
        glBindRenderbuffer(GL_RENDERBUFFER, objects.depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, objects.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, objects.texture, 0);
    if (withDepthStencil) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, objects.depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, objects.depthStencil);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    return complete && glGetError() == GL_NO_ERROR;
}

void deleteColourTargetObjects(GLColourTargetObjects& objects) {
    if (objects.framebuffer != 0)
        glDeleteFramebuffers(1, &objects.framebuffer);
    if (objects.depthStencil != 0)
        glDeleteRenderbuffers(1, &objects.depthStencil);
    if (objects.texture != 0)
        glDeleteTextures(1, &objects.texture);
    objects = GLColourTargetObjects{};
}
