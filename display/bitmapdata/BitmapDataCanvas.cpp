#include "display/bitmapdata/BitmapDataCanvas.h"

#include <algorithm>

#include "render/gpu/context/CGBitmapCanvas.h"
#include "render/software/ProcessCanvasLock.h"

std::unique_ptr<Canvas> requestBitmapDataCanvas(int32_t width, int32_t height, int32_t pixelFormat,
                                                uint32_t flags) {
    auto canvas =
        std::make_unique<CGBitmapCanvas>(processCanvasLock(), width, height, pixelFormat, flags, nullptr);
    if (!canvas->createCGContext())
        return nullptr;
    return canvas;
}

BitmapDataCanvasItem::BitmapDataCanvasItem(BitmapCache* cache, uint32_t kind, const Canvas& canvas)
    : BitmapCacheItem(cache, kind),
      m_byteSize(uint32_t(std::clamp<int64_t>(canvas.byteSize(), 0, INT32_MAX))) {}
