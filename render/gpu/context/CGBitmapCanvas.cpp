#include "render/gpu/context/CGBitmapCanvas.h"

#include <new>

#include "render/gpu/context/CGDisplayContext.h"

CGBitmapCanvas::CGBitmapCanvas(vmpi_spin_lock_t& globalsLock, int32_t width, int32_t height,
                               int32_t pixelFormat, uint32_t flags, CGDisplayContext* displayContext)
    : Canvas(globalsLock, width, height, pixelFormat, flags), m_displayContext(displayContext) {}

bool CGBitmapCanvas::createCGContext() {
    if (canvasBitsPerPixel(pixelFormat()) == 16) {
        m_bitsPerComponent = 5;
        m_bitmapInfo = kBitmapInfoSkipFirst16Little;
    } else {
        m_bitsPerComponent = 8;
        m_bitmapInfo = pixelFormat() == kCanvasFormatOpaque8888 || pixelFormat() == kCanvasFormat8888
                           ? kBitmapInfoPremultipliedFirst32Little
                           : kBitmapInfoSkipFirst16Little;
    }
    return allocatePixels();
}

void CGBitmapCanvas::releaseCGContext() {
    m_bitsPerComponent = 0;
    m_bitmapInfo = 0;
}

bool CGBitmapCanvas::allocatePixels() {
    CanvasStorage storage{};
    if (!Canvas::computeStorage(width(), height(), pixelFormat(), storage))
        return false;
    m_pixelBlock.reset(new (std::nothrow) uint8_t[storage.allocationBytes]);
    if (m_pixelBlock == nullptr)
        return false;
    // The rasteriser wants rows on 16-byte boundaries.
    const auto address = reinterpret_cast<uintptr_t>(m_pixelBlock.get());
    m_pixels = m_pixelBlock.get() + ((16 - address % 16) % 16);
    setPixels(m_pixels, storage.rowBytes);
    return true;
}

void CGBitmapCanvas::unlockPixels(uint32_t flag) {
    if (flag != 0 || (flags() & kCanvasFlagStage) == 0 || m_displayContext == nullptr)
        return;
    const int32_t top = lockRect().ymin;
    const int32_t bottom = lockRect().ymax;
    // Whole rows go up even when the lock was narrower.
    m_displayContext->uploadRows(top, bottom, rowsForUpload(top, bottom));
}

const uint8_t* CGBitmapCanvas::rowsForUpload(int32_t top, int32_t bottom) {
    if (canvasBitsPerPixel(pixelFormat()) == 32)
        return m_pixels + size_t(rowBytes()) * size_t(top);
    // The texture takes 32-bit rows: reading 16-bit rows as such would run
    // past the canvas's memory.
    m_widenedRows.resize(size_t(width()) * size_t(bottom - top));
    uint32_t* out = m_widenedRows.data();
    for (int32_t row = top; row < bottom; row++) {
        const auto* in = reinterpret_cast<const uint16_t*>(m_pixels + size_t(rowBytes()) * size_t(row));
        for (int32_t x = 0; x < width(); x++) {
            const uint32_t pixel = in[x];
            const uint32_t red = (pixel >> 10) & 0x1f;
            const uint32_t green = (pixel >> 5) & 0x1f;
            const uint32_t blue = pixel & 0x1f;
            *out++ = 0xff000000u | ((red << 3 | red >> 2) << 16) | ((green << 3 | green >> 2) << 8) |
                     (blue << 3 | blue >> 2);
        }
    }
    return reinterpret_cast<const uint8_t*>(m_widenedRows.data());
}
