#include "platform/ioskit/GLES1Extensions.h"

#include <EGL/egl.h>

#include <cstdio>
#include <cstdlib>

namespace ioskit {

namespace {

template <typename Function>
Function lookUp(const char* name, bool required) {
    auto found = reinterpret_cast<Function>(eglGetProcAddress(name));
    if (found == nullptr && required) {
        std::fprintf(stderr, "ioskit: the OpenGL ES driver lacks %s\n", name);
        std::abort();
    }
    return found;
}

}  // namespace

const GLES1Extensions& GLES1Extensions::get() {
    static const GLES1Extensions table{
        lookUp<PFNGLGENFRAMEBUFFERSOESPROC>("glGenFramebuffersOES", true),
        lookUp<PFNGLDELETEFRAMEBUFFERSOESPROC>("glDeleteFramebuffersOES", true),
        lookUp<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES", true),
        lookUp<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>("glFramebufferRenderbufferOES", true),
        lookUp<PFNGLGENRENDERBUFFERSOESPROC>("glGenRenderbuffersOES", true),
        lookUp<PFNGLDELETERENDERBUFFERSOESPROC>("glDeleteRenderbuffersOES", true),
        lookUp<PFNGLBINDRENDERBUFFEROESPROC>("glBindRenderbufferOES", true),
        lookUp<PFNGLRENDERBUFFERSTORAGEOESPROC>("glRenderbufferStorageOES", true),
        lookUp<PFNGLGETRENDERBUFFERPARAMETERIVOESPROC>("glGetRenderbufferParameterivOES", true),
        lookUp<PFNGLDISCARDFRAMEBUFFEREXTPROC>("glDiscardFramebufferEXT", false),
    };
    return table;
}

}  // namespace ioskit
