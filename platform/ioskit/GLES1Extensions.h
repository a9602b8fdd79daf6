// The OpenGL ES 1 extension entry points the phone links directly
// (framebuffer objects, framebuffer discard) and Mesa hands out only through
// EGL: looked up once, for the calling code to use as plain functions.
#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace ioskit {

struct GLES1Extensions {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getRenderbufferParameteriv;
    // Null where the driver lacks the discard extension: it is only a hint.
    PFNGLDISCARDFRAMEBUFFEREXTPROC discardFramebuffer;

    // The process's table; aborts with a clear message when the driver lacks
    // framebuffer objects, which every phone has.
    static const GLES1Extensions& get();
};

}  // namespace ioskit
