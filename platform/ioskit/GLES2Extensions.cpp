#include "platform/ioskit/GLES2Extensions.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ioskit {

namespace {

template <typename Function>
Function lookUp(const char* name) {
    auto found = reinterpret_cast<Function>(eglGetProcAddress(name));
    if (found == nullptr) {
        std::fprintf(stderr, "ioskit: the OpenGL ES driver lacks %s\n", name);
        std::abort();
    }
    return found;
}

void GL_APIENTRY storageMultisampleOverES3(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                           GLsizei height) {
    glRenderbufferStorageMultisample(target, samples, format, width, height);
}

// The size of the colour renderbuffer attached to the read framebuffer; 0 ×
// 0 when a texture or nothing is attached.
void readFramebufferSize(GLint& width, GLint& height) {
    width = height = 0;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_RENDERBUFFER)
        return;
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(name));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(bound));
}

// The APPLE resolve copies the read framebuffer's samples into the draw
// framebuffer within the scissor box when the scissor test is on, else
// whole. A blit is itself scissored: the box becomes its rectangle, and
// the test is off while it runs.
void GL_APIENTRY resolveByBlit() {
    GLint x = 0;
    GLint y = 0;
    GLint width = 0;
    GLint height = 0;
    readFramebufferSize(width, height);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissored) {
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        x = box[0];
        y = box[1];
        width = box[2];
        height = box[3];
        glDisable(GL_SCISSOR_TEST);
    }
    glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
}

}  // namespace

const GLES2Extensions& GLES2Extensions::get() {
    static const GLES2Extensions table{
        lookUp<PFNGLDISCARDFRAMEBUFFEREXTPROC>("glDiscardFramebufferEXT"),
        storageMultisampleOverES3,
        resolveByBlit,
    };
    return table;
}

void* GLES2Extensions::procAddress(const char* name) {
    const GLES2Extensions& table = get();
    if (std::strcmp(name, "glRenderbufferStorageMultisampleAPPLE") == 0)
        return reinterpret_cast<void*>(table.renderbufferStorageMultisample);
    if (std::strcmp(name, "glResolveMultisampleFramebufferAPPLE") == 0)
        return reinterpret_cast<void*>(table.resolveMultisampleFramebuffer);
    if (std::strcmp(name, "glDiscardFramebufferEXT") == 0)
        return reinterpret_cast<void*>(table.discardFramebuffer);
    return nullptr;
}

std::string GLES2Extensions::extensionString() {
    const auto* driver = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (driver == nullptr)
        return {};
    return std::string(driver) + " GL_APPLE_framebuffer_multisample";
}

}  // namespace ioskit
