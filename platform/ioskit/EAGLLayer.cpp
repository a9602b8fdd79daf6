#include "platform/ioskit/EAGLLayer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstring>

#include "platform/ioskit/GLContext.h"
#include "platform/ioskit/GLES1Extensions.h"

namespace ioskit {

bool EAGLLayer::renderbufferStorageFromDrawable() {
    if (GLContext::currentContext() == nullptr || m_width <= 0 || m_height <= 0)
        return false;
    const GLenum format = m_colorFormat == EAGLColorFormat::kRGB565 ? GL_RGB565_OES : GL_RGBA8_OES;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLES1Extensions::get().renderbufferStorage(GL_RENDERBUFFER_OES, format, m_width, m_height);
    if (glGetError() != GL_NO_ERROR)
        return false;
    m_storageWidth = m_width;
    m_storageHeight = m_height;
    return true;
}

bool EAGLLayer::presentRenderbuffer() {
    if (GLContext::currentContext() == nullptr || m_storageWidth == 0)
        return false;
    const size_t rowBytes = size_t(m_storageWidth) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * size_t(m_storageHeight));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_storageWidth, m_storageHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; the screen from the top.
    m_presented.resize(bottomUp.size());
    for (int32_t row = 0; row < m_storageHeight; row++)
        std::memcpy(&m_presented[rowBytes * size_t(row)],
                    &bottomUp[rowBytes * size_t(m_storageHeight - 1 - row)], rowBytes);
    m_presentCount++;
    if (m_presentSink)
        m_presentSink(m_presented, m_storageWidth, m_storageHeight);
    return true;
}

}  // namespace ioskit
