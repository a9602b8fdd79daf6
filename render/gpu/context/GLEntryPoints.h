// The optional GL entry points the probe finds (each under the vendor
// suffix it was found with), and the calls through them with their
// fallbacks. One table for the process: every GL display context runs on
// the main thread and probes the same implementation.
#pragma once

#include <GLES2/gl2.h>

struct GLEntryPoints {
    using BlitFramebuffer = void(GL_APIENTRY*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                               GLbitfield, GLenum);
    using RenderbufferStorageMultisample = void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    using RenderbufferStorageMultisampleCoverage = void(GL_APIENTRY*)(GLenum, GLsizei, GLsizei, GLenum,
                                                                      GLsizei, GLsizei);
    using ResolveMultisampleFramebuffer = void(GL_APIENTRY*)();
    using DiscardFramebuffer = void(GL_APIENTRY*)(GLenum, GLsizei, const GLenum*);

    BlitFramebuffer blitFramebuffer = nullptr;
    RenderbufferStorageMultisample renderbufferStorageMultisample = nullptr;
    RenderbufferStorageMultisampleCoverage renderbufferStorageMultisampleCoverage = nullptr;
    ResolveMultisampleFramebuffer resolveMultisampleFramebuffer = nullptr;
    DiscardFramebuffer discardFramebuffer = nullptr;

    static GLEntryPoints& get();

    void blit(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
              GLint dstY1, GLbitfield mask, GLenum filter) const;
    // Plain storage when the driver has no multisample storage.
    void storageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                            GLsizei height) const;
    // The multisample storage when the driver has no coverage storage.
    void storageMultisampleCoverage(GLenum target, GLsizei coverageSamples, GLsizei colourSamples,
                                    GLenum format, GLsizei width, GLsizei height) const;
    void resolve() const;
    void discard(GLenum target, GLsizei count, const GLenum* attachments) const;
};
