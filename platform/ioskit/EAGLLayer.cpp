#include "platform/ioskit/EAGLLayer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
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
    m_presentedWhole = false;
    return true;
}

bool EAGLLayer::presentRenderbuffer(int32_t changedTop, int32_t changedBottom) {
    if (GLContext::currentContext() == nullptr || m_storageWidth == 0)
        return false;
    const size_t rowBytes = size_t(m_storageWidth) * 4;
    int32_t top = std::clamp(changedTop, 0, m_storageHeight);
    int32_t bottom = std::clamp(changedBottom, top, m_storageHeight);
    if (!m_presentedWhole) {
        top = 0;
        bottom = m_storageHeight;
        m_presented.resize(rowBytes * size_t(m_storageHeight));
        m_presentedWhole = true;
    }
    if (top < bottom) {
        const int32_t rows = bottom - top;
        m_readRows.resize(rowBytes * size_t(rows));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // GL counts rows from the bottom; the screen from the top.
        glReadPixels(0, m_storageHeight - bottom, m_storageWidth, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                     m_readRows.data());
        for (int32_t row = 0; row < rows; row++)
            std::memcpy(&m_presented[rowBytes * size_t(top + row)],
                        &m_readRows[rowBytes * size_t(rows - 1 - row)], rowBytes);
    }
    m_presentCount++;
    if (m_presentSink)
        m_presentSink(m_presented, m_storageWidth, m_storageHeight, top, bottom);
    return true;
}

}  // namespace ioskit
