#include "render/gpu/context/GLTextureCanvas.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <new>

#include "diagnostics/Telemetry.h"
#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/context/GLHelpers.h"

namespace {

// The extension name as a whole word of the extension text.
bool hasExtensionWord(const char* extensions, const char* name) {
    if (extensions == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name)) {
        if (at[length] == ' ' || at[length] == '\0')
            return true;
    }
    return false;
}

// width × height × 4 when it fits in memory this process can address.
bool pixelBytes(int32_t width, int32_t height, size_t& out) {
    if (width < 0 || height < 0)
        return false;
    const uint64_t bytes = uint64_t(uint32_t(width)) * uint64_t(uint32_t(height)) * 4u;
    if (bytes > uint64_t(PTRDIFF_MAX))
        return false;
    out = size_t(bytes);
    return true;
}

}  // namespace

GLTextureCanvas::GLTextureCanvas(GLDisplayContext& context, int32_t width, int32_t height, uint32_t flags)
    : CGBitmapCanvas(context.globalsLock(), width, height, kCanvasFormat8888, flags, nullptr),
      ListenerLink(&context),
      m_context(context),
      m_uploadFormat(GL_RGBA),
      m_filter(GL_NEAREST) {}

GLTextureCanvas::~GLTextureCanvas() {
    if (m_texture != 0 && m_context.makeCurrent())
        glDeleteTextures(1, &m_texture);
}

bool GLTextureCanvas::allocateTexture() {
    if (width() == 0 || height() == 0)
        return true;
    if ((flags() & kCanvasFlagNoCpuPixels) == 0) {
        if (m_context.renderKind() == 1 &&
            hasExtensionWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                             "GL_APPLE_texture_format_BGRA8888"))
            m_uploadFormat = GL_BGRA_EXT;
        if ((flags() & kCanvasFlagExternalPixels) == 0 && !createCGContext())
            return false;
    }
    const GLPlatformContext* platform = m_context.platformContext();
    if (platform == nullptr || width() > platform->caps().maxTextureSize ||
        height() > platform->caps().maxTextureSize)
        return false;
    m_textureWidth = width();
    m_textureHeight = height();
    if (platform->caps().limitedNPOT) {
        m_textureWidth = nextPowerOfTwo(m_textureWidth);
        m_textureHeight = nextPowerOfTwo(m_textureHeight);
    }
    m_textureWidth = (m_textureWidth + 31) & ~31;
    m_textureHeight = (m_textureHeight + 31) & ~31;

    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_textureWidth, m_textureHeight, 0, m_uploadFormat,
                 GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &m_texture);
        m_texture = 0;
        m_textureWidth = m_textureHeight = 0;
        return false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// The canvas keeps its size: with no texture it answers no pixels, and its
// owner makes a new one.
void GLTextureCanvas::releaseTexture() {
    if (m_texture != 0 && m_context.makeCurrent())
        glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_textureWidth = m_textureHeight = 0;
}

void GLTextureCanvas::notify() {
    if (width() != 0 || height() != 0) {
        m_restoreWidth = width();
        m_restoreHeight = height();
    }
    releaseTexture();
    setSize(0, 0);
}

bool GLTextureCanvas::agrees() {
    if (width() == 0 && height() == 0)
        setSize(m_restoreWidth, m_restoreHeight);
    return allocateTexture();
}

bool GLTextureCanvas::bindTexture(int32_t unit, int32_t filterMode) {
    if (m_texture == 0)
        return false;
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, m_texture);
    const uint32_t wanted = filterMode == 2 ? GL_LINEAR : GL_NEAREST;
    if (wanted != m_filter) {
        m_filter = wanted;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(wanted));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(wanted));
    }
    return true;
}

void GLTextureCanvas::unbindTexture(int32_t unit) {
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLTextureCanvas::releaseUnlessKept(bool keep) {
    if (!keep)
        releaseTexture();
}

uint32_t GLTextureCanvas::textureSizeFlags() const {
    return m_textureWidth == width() && m_textureHeight == height() ? 0x4 : 0x44;
}

void GLTextureCanvas::uploadRows(int32_t top, int32_t bottom, const uint8_t* rows) {
    if (m_texture == 0 || top >= bottom || !m_context.makeCurrent())
        return;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, width(), bottom - top, m_uploadFormat, GL_UNSIGNED_BYTE, rows);
}

// The canvas's own pixels are the staging memory: the locked rows go up
// whole, as the texture's rows are.
void GLTextureCanvas::unlockPixels(uint32_t flag) {
    if (flag != 0 || bits() == nullptr)
        return;
    const int32_t top = lockRect().ymin;
    uploadRows(top, lockRect().ymax, bits() + size_t(rowBytes()) * size_t(top));
}

int64_t GLLockableTextureCanvas::byteSize() const {
    if (m_pixelBuffer != nullptr)
        return int64_t(width()) * height() * 4;
    return CGBitmapCanvas::byteSize();
}

// The pixel buffer is the canvas's memory; it comes with the texture.
bool GLLockableTextureCanvas::allocatePixels() {
    return m_pixelBuffer != nullptr;
}

bool GLLockableTextureCanvas::allocateTexture() {
    if (!GLTextureCanvas::allocateTexture())
        return false;
    if (width() == 0 || height() == 0)
        return true;
    size_t bytes = 0;
    if (!pixelBytes(width(), height(), bytes))
        return false;
    m_pixelBuffer.reset(new (std::nothrow) uint8_t[bytes]());
    if (m_pixelBuffer == nullptr)
        return false;
    setPixels(m_pixelBuffer.get(), width() * 4);
    return true;
}

void GLLockableTextureCanvas::releaseTexture() {
    setPixels(nullptr, 0);
    m_pixelBuffer.reset();
    GLTextureCanvas::releaseTexture();
}

// The buffer holds the whole stage at full row width, so a lock of any
// rectangle addresses memory inside it.
bool GLLockableTextureCanvas::lockPixels() {
    const TelemetrySpan span(context().telemetry(), ".rend.gl.lock");
    return m_pixelBuffer != nullptr;
}

void GLLockableTextureCanvas::unlockPixels(uint32_t flag) {
    const TelemetrySpan span(context().telemetry(), ".rend.gl.unlock");
    if (flag != 0 || m_pixelBuffer == nullptr)
        return;
    const int32_t top = lockRect().ymin;
    uploadRows(top, lockRect().ymax, m_pixelBuffer.get() + size_t(width()) * 4 * size_t(top));
}
