#include "render/gpu/context/GLEntryPoints.h"

#include <cstdio>
#include <cstdlib>

GLEntryPoints& GLEntryPoints::get() {
    static GLEntryPoints table;
    return table;
}

namespace {

[[noreturn]] void missing(const char* name) {
    std::fprintf(stderr, "render_gpu: %s called without the driver offering it\n", name);
    std::abort();
}

}  // namespace

void GLEntryPoints::blit(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
                         GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) const {
    if (blitFramebuffer == nullptr)
        missing("glBlitFramebuffer");
    blitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

void GLEntryPoints::storageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                       GLsizei height) const {
    if (renderbufferStorageMultisample != nullptr)
        renderbufferStorageMultisample(target, samples, format, width, height);
    else
        glRenderbufferStorage(target, format, width, height);
}

void GLEntryPoints::storageMultisampleCoverage(GLenum target, GLsizei coverageSamples, GLsizei colourSamples,
                                               GLenum format, GLsizei width, GLsizei height) const {
    if (renderbufferStorageMultisampleCoverage != nullptr)
        renderbufferStorageMultisampleCoverage(target, coverageSamples, colourSamples, format, width, height);
    else
        storageMultisample(target, colourSamples, format, width, height);
}

void GLEntryPoints::resolve() const {
    if (resolveMultisampleFramebuffer == nullptr)
        missing("glResolveMultisampleFramebuffer");
    resolveMultisampleFramebuffer();
}

void GLEntryPoints::discard(GLenum target, GLsizei count, const GLenum* attachments) const {
    if (discardFramebuffer != nullptr)
        discardFramebuffer(target, count, attachments);
}
