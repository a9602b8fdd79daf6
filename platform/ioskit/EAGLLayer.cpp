#include "platform/ioskit/EAGLLayer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstring>

#include "platform/ioskit/EAGLLayerES2.h"
#include "platform/ioskit/GLContext.h"
#include "platform/ioskit/GLES1Extensions.h"

namespace ioskit {

bool EAGLLayer::renderbufferStorageFromDrawable() {
    if (GLContext::currentContext() == nullptr || m_width <= 0 || m_height <= 0)
        return false;
    const bool rgb565 = m_colorFormat == EAGLColorFormat::kRGB565;
    if (GLContext::currentContext()->api() == GLContext::kApiOpenGLES2) {
        if (!es2::renderbufferStorage(rgb565, m_width, m_height))
            return false;
    } else {
        while (glGetError() != GL_NO_ERROR) {
        }
        GLES1Extensions::get().renderbufferStorage(GL_RENDERBUFFER_OES, rgb565 ? GL_RGB565_OES : GL_RGBA8_OES,
                                                   m_width, m_height);
        if (glGetError() != GL_NO_ERROR)
            return false;
    }
    m_storageWidth = m_width;
    m_storageHeight = m_height;
    m_presentedWhole = false;
    return true;
}

void EAGLLayer::detachRenderbufferStorage() {
    if (GLContext::currentContext() != nullptr &&
        GLContext::currentContext()->api() == GLContext::kApiOpenGLES2)
        es2::renderbufferStorage(false, 0, 0);
    m_storageWidth = m_storageHeight = 0;
    m_presentedWhole = false;
}

std::vector<uint8_t>& EAGLLayer::memoryStorage(int32_t width, int32_t height) {
    if (width != m_storageWidth || height != m_storageHeight) {
        m_storageWidth = std::max(width, 0);
        m_storageHeight = std::max(height, 0);
        m_presented.assign(size_t(m_storageWidth) * size_t(m_storageHeight) * 4, 0);
        m_presentedWhole = false;
    }
    return m_presented;
}

bool EAGLLayer::presentMemoryStorage(int32_t changedTop, int32_t changedBottom) {
    if (m_storageWidth == 0 || m_storageHeight == 0)
        return false;
    int32_t top = std::clamp(changedTop, 0, m_storageHeight);
    int32_t bottom = std::clamp(changedBottom, top, m_storageHeight);
    if (!m_presentedWhole) {
        top = 0;
        bottom = m_storageHeight;
        m_presentedWhole = true;
    }
    m_presentCount++;
    if (m_presentSink)
        m_presentSink(m_presented, m_storageWidth, m_storageHeight, top, bottom);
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
        // GL counts rows from the bottom; the screen from the top.
        if (GLContext::currentContext()->api() == GLContext::kApiOpenGLES2) {
            es2::readRenderbufferRows(m_storageHeight - bottom, m_storageWidth, rows, m_readRows.data());
        } else {
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, m_storageHeight - bottom, m_storageWidth, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                         m_readRows.data());
        }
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
