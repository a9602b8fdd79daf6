#include "display/bitmapdata/BitmapDataCanvas.h"

#include <algorithm>

#include "memory/VMPI.h"
#include "render/gpu/context/CGBitmapCanvas.h"

namespace {

// The lock bookkeeping of every bitmap-data canvas: one for the process,
// leaked like every process-wide singleton.
vmpi_spin_lock_t& viewlessCanvasLock() {
    static vmpi_spin_lock_t* lock = new vmpi_spin_lock_t{};
    return *lock;
}

}  // namespace

std::unique_ptr<Canvas> requestBitmapDataCanvas(int32_t width, int32_t height, int32_t pixelFormat,
                                                uint32_t flags) {
    auto canvas =
        std::make_unique<CGBitmapCanvas>(viewlessCanvasLock(), width, height, pixelFormat, flags, nullptr);
    if (!canvas->createCGContext())
        return nullptr;
    return canvas;
}

BitmapDataCanvasItem::BitmapDataCanvasItem(BitmapCache* cache, uint32_t kind, const Canvas& canvas)
    : BitmapCacheItem(cache, kind),
      m_byteSize(uint32_t(std::clamp<int64_t>(canvas.byteSize(), 0, INT32_MAX))) {}
