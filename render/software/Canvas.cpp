#include "render/software/Canvas.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "memory/VMPI.h"
#include "render/software/IGPUCompositing.h"

namespace {

std::atomic<int32_t> gNextCanvasId{0};

}  // namespace

int32_t canvasBitsPerPixel(int32_t pixelFormat) {
    return pixelFormat == kCanvasFormat555 ? 16 : 32;
}

Canvas::Canvas(vmpi_spin_lock_t& globalsLock, int32_t width, int32_t height, int32_t pixelFormat,
               uint32_t flags)
    : m_globalsLock(globalsLock),
      m_canvasId(gNextCanvasId.fetch_add(1)),
      m_height(height),
      m_width(width),
      m_pixelFormat(pixelFormat),
      m_flags(flags) {}

bool Canvas::computeStorage(int32_t width, int32_t height, int32_t pixelFormat, CanvasStorage& out) {
    if (width < 0 || height < 0) {
        return false;
    }
    int64_t rowBytes = int64_t(width) * (canvasBitsPerPixel(pixelFormat) / 8);
    // Checked before the product, which would overflow 64 bits otherwise.
    if (rowBytes > INT32_MAX) {
        return false;
    }
    int64_t allocation = int64_t(height) * rowBytes + 15;
    if (allocation > INT32_MAX) {
        return false;
    }
    out.rowBytes = int32_t(rowBytes);
    out.allocationBytes = size_t(allocation);
    return true;
}

bool Canvas::lock(const SRECT* rect, uint8_t mode) {
    VmpiSpinLockHolder holder(&m_globalsLock);
    m_lockMode = mode;
    if (m_lockCount != 0) {
        m_lockCount++;
        return true;
    }
    m_lockRect = rect ? *rect : SRECT{0, m_width, 0, m_height};
    m_lockRect.xmin = std::max(m_lockRect.xmin, 0);
    m_lockRect.ymin = std::max(m_lockRect.ymin, 0);
    m_lockRect.xmax = std::min(m_lockRect.xmax, m_width);
    m_lockRect.ymax = std::min(m_lockRect.ymax, m_height);
    if (m_lockRect.xmin < m_lockRect.xmax && m_lockRect.ymin < m_lockRect.ymax && lockPixels()) {
        m_lockCount = 1;
        return true;
    }
    return false;
}

bool Canvas::unlock(uint32_t flag) {
    VmpiSpinLockHolder holder(&m_globalsLock);
    if (m_lockCount <= 0) {
        return false;
    }
    if (m_lockCount == 1) {
        unlockPixels(flag);
    }
    m_lockCount--;
    return true;
}

bool Canvas::describePixels(CanvasPixelDescriptor& out) {
    if (!lock(nullptr, 0)) {
        return false;
    }
    out.base = m_bits;
    out.stride = m_rowBytes;
    out.format = m_pixelFormat != 0 ? 5 : 4;
    if (isFlipped()) {
        out.base = m_bits + int64_t(m_rowBytes) * (m_height - 1);
        out.stride = -m_rowBytes;
    }
    unlock(0);
    return true;
}

void Canvas::clearRect(const SRECT* rect) {
    if (!lock(rect, 0)) {
        return;
    }
    int32_t bitsPerPixel = canvasBitsPerPixel(m_pixelFormat);
    if (bitsPerPixel >= 8 && m_bits) {
        SRECT area = m_lockRect;
        if (rect) {
            area.xmin = std::max(area.xmin, rect->xmin);
            area.ymin = std::max(area.ymin, rect->ymin);
            area.xmax = std::min(area.xmax, rect->xmax);
            area.ymax = std::min(area.ymax, rect->ymax);
        }
        int32_t firstRow = area.ymin;
        int32_t endRow = area.ymax;
        if (isFlipped()) {
            firstRow = m_height - area.ymax;
            endRow = m_height - area.ymin;
        }
        int32_t bytesPerPixel = bitsPerPixel / 8;
        for (int32_t row = firstRow; row < endRow && area.xmin < area.xmax; row++) {
            std::memset(m_bits + int64_t(row) * m_rowBytes + int64_t(area.xmin) * bytesPerPixel, 0,
                        size_t(area.xmax - area.xmin) * bytesPerPixel);
        }
    }
    unlock(0);
}

IGPUCompositing* Canvas::gpuBacking() const {
    IGPUCompositing* backing = ownBacking();
    return backing != nullptr && backing->suspendCount <= 0 ? backing : nullptr;
}
