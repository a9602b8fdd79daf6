// The OpenGL ES 2 entry points the phone links directly and Mesa lacks or
// hands out only through EGL: the framebuffer discard (Mesa's own), and the
// APPLE multisample renderbuffer storage and resolve, here built over
// OpenGL ES 3.0's multisample storage and framebuffer blit. The extension
// text a context reads through this table names the APPLE extension, so
// that GL code probing for it finds it as on the phone.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <string>

namespace ioskit {

struct GLES2Extensions {
    PFNGLDISCARDFRAMEBUFFEREXTPROC discardFramebuffer;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC renderbufferStorageMultisample;
    PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC resolveMultisampleFramebuffer;

    // The process's table; aborts with a clear message when the driver lacks
    // what it stands on (OpenGL ES 3.0 multisampling, the discard).
    static const GLES2Extensions& get();
    // The linked function of an APPLE or EXT entry point the table holds
    // ("glRenderbufferStorageMultisampleAPPLE",
    // "glResolveMultisampleFramebufferAPPLE", "glDiscardFramebufferEXT"),
    // else null.
    static void* procAddress(const char* name);
    // The current context's GL_EXTENSIONS with the APPLE multisample
    // extension added; empty without a current context.
    static std::string extensionString();
};

}  // namespace ioskit
