#include "render/3d/gl/GLContext3DDevice.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/3d/Stage3DDeviceGuard.h"
#include "render/3d/Stage3DSurface.h"

GLContext3DDevice::GLContext3DDevice(Stage3DSurface& surface) : m_surface(&surface) {
    m_surface->attachDevice(*this);
}

GLContext3DDevice::~GLContext3DDevice() {
    if (m_surface != nullptr)
        m_surface->detachAndDestroy();
}

void GLContext3DDevice::configureBackBuffer(int32_t width, int32_t height) {
    m_backBufferWidth = std::max(width, 0);
    m_backBufferHeight = std::max(height, 0);
}

bool GLContext3DDevice::makeCurrent() {
    return m_surface != nullptr && m_surface->makeContextCurrent();
}

bool GLContext3DDevice::readBack(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, bool opaque) {
    if (pixels == nullptr || width <= 0 || height <= 0 || rowBytes < width * 4)
        return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int32_t y = 0; y < height; y++) {
        uint8_t* row = pixels + size_t(y) * size_t(rowBytes);
        glReadPixels(0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
        // GL's red, green, blue, alpha bytes into 0xAARRGGBB words.
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = row + size_t(x) * 4;
            const uint32_t word = uint32_t(opaque ? 0xff : p[3]) << 24 | uint32_t(p[0]) << 16 |
                                  uint32_t(p[1]) << 8 | uint32_t(p[2]);
            std::memcpy(p, &word, 4);
        }
    }
    return glGetError() == GL_NO_ERROR;
}

void GLContext3DDevice::flipRows(uint8_t* pixels, int32_t height, int32_t width, int32_t rowBytes) {
    if (pixels == nullptr || height < 2)
        return;
    const size_t bytes = std::min<size_t>(size_t(width) * 4, size_t(rowBytes));
    std::vector<uint8_t> spare(bytes);
    for (int32_t top = 0, bottom = height - 1; top < bottom; top++, bottom--) {
        uint8_t* a = pixels + size_t(top) * size_t(rowBytes);
        uint8_t* b = pixels + size_t(bottom) * size_t(rowBytes);
        std::memcpy(spare.data(), a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, spare.data(), bytes);
    }
}

bool GLContext3DDevice::clear(uint32_t argb) {
    if (m_surface == nullptr)
        return false;
    const Stage3DDeviceGuard guard(*m_surface, kLockTag, nullptr);
    if (!guard.allowed() || !makeCurrent() || !m_surface->bindScreenAsRenderTarget())
        return false;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(float((argb >> 16) & 0xff) / 255.0f, float((argb >> 8) & 0xff) / 255.0f,
                 float(argb & 0xff) / 255.0f, float(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool GLContext3DDevice::readBackInto(Canvas& canvas) {
    return m_surface != nullptr && m_surface->readBack(*this, canvas);
}

bool GLContext3DDevice::present() {
    return m_surface != nullptr && m_surface->present(*this, true);
}
