#include "tests/render/software/support/PixelCanvas.h"

#include <cstring>
#include <new>

#include "memory/VMPI.h"

vmpi_spin_lock_t& testCanvasLock() {
    static vmpi_spin_lock_t lock;
    return lock;
}

PixelCanvas::PixelCanvas(int32_t width, int32_t height, int32_t pixelFormat, bool flipped)
    : Canvas(testCanvasLock(), width, height, pixelFormat, 0), m_flipped(flipped) {
    allocatePixels();
}

bool PixelCanvas::allocatePixels() {
    CanvasStorage storage;
    if (!computeStorage(width(), height(), pixelFormat(), storage)) {
        return false;
    }
    m_memory.reset(new (std::nothrow) uint8_t[storage.allocationBytes]());
    if (!m_memory) {
        return false;
    }
    uintptr_t address = reinterpret_cast<uintptr_t>(m_memory.get());
    m_first = m_memory.get() + ((16 - (address & 15)) & 15);
    m_stride = storage.rowBytes;
    setPixels(m_first, m_stride);
    return true;
}

uint32_t PixelCanvas::pixel32(int32_t x, int32_t y) const {
    uint32_t value;
    std::memcpy(&value, m_first + int64_t(y) * m_stride + x * 4, 4);
    return value;
}

std::vector<uint32_t> PixelCanvas::pixels32() const {
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(width()) * size_t(height()));
    for (int32_t y = 0; y < height(); y++) {
        for (int32_t x = 0; x < width(); x++) {
            pixels.push_back(pixel32(x, y));
        }
    }
    return pixels;
}

uint16_t PixelCanvas::pixel16(int32_t x, int32_t y) const {
    uint16_t value;
    std::memcpy(&value, m_first + int64_t(y) * m_stride + x * 2, 2);
    return value;
}

void PixelCanvas::setPixel32(int32_t x, int32_t y, uint32_t value) {
    std::memcpy(m_first + int64_t(y) * m_stride + x * 4, &value, 4);
}

void PixelCanvas::fill32(uint32_t value) {
    for (int32_t y = 0; y < height(); y++) {
        for (int32_t x = 0; x < width(); x++) {
            setPixel32(x, y, value);
        }
    }
}
