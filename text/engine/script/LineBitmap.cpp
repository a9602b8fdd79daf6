#include "text/engine/script/LineBitmap.h"

#include <algorithm>

#include "display/bitmapdata/BitmapDataCanvas.h"
#include "render/software/Canvas.h"

namespace PlayerScript {

namespace {

// Software pixels the render pass uploads: a canvas of the process's, not
// the view's, since the line may be finalized after the view has gone.
constexpr uint32_t kLineBitmapFlags = 0x100;

}  // namespace

uint32_t LineBitmapCacheItem::byteSize() const {
    return m_owner.byteSize();
}

void LineBitmapCacheItem::purge() {
    m_owner.drop();
}

LineBitmap::~LineBitmap() {
    drop();
}

Canvas* LineBitmap::prepare(BitmapCache& cache, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    if (m_canvas != nullptr && (m_canvas->width() != width || m_canvas->height() != height))
        drop();
    if (m_canvas == nullptr) {
        std::unique_ptr<Canvas> made = requestBitmapDataCanvas(width, height, kCanvasFormat8888, kLineBitmapFlags);
        if (made == nullptr || !made->hasPixels() || !made->lock(nullptr, 0))
            return nullptr;
        m_canvas = std::move(made);
        m_item = std::make_unique<LineBitmapCacheItem>(&cache, *this);
        m_item->addToCache();
    }
    m_item->touch();
    return m_canvas.get();
}

void LineBitmap::drop() {
    // The item goes first: the cache counts the bytes it listed.
    m_item.reset();
    if (m_canvas != nullptr && m_canvas->lockCount() > 0)
        m_canvas->unlock(0);
    m_canvas.reset();
}

uint32_t LineBitmap::byteSize() const {
    return m_canvas != nullptr ? uint32_t(std::clamp<int64_t>(m_canvas->byteSize(), 0, INT32_MAX)) : 0;
}

}  // namespace PlayerScript
