#include "render/software/SurfaceCacheItem.h"

#include <algorithm>

#include "render/software/Canvas.h"
#include "render/software/RenderSurface.h"

SurfaceCacheItem::SurfaceCacheItem(BitmapCache* cache, uint32_t bucket, RenderSurface& surface,
                                   Canvas& canvas, int32_t characterKind)
    : BitmapCacheItem(cache, bucket),
      m_surface(surface),
      m_canvas(&canvas),
      m_characterKind(characterKind),
      m_byteSize(uint32_t(std::max<int64_t>(canvas.byteSize(), 0))) {}

uint32_t SurfaceCacheItem::byteSize() const {
    int64_t size = m_canvas ? m_canvas->byteSize() : 0;
    return size > 0 ? uint32_t(size) : m_byteSize;
}

bool SurfaceCacheItem::purgeState() const {
    if (m_surface.updating || RenderSurface::isTextKind(m_characterKind) || !m_canvas) {
        return false;
    }
    if (m_canvas == m_surface.filterCanvas) {
        return !(m_surface.flags & RenderSurface::kFilterCanvasLocked);
    }
    return !(m_surface.flags & (RenderSurface::kMainCanvasLocked | RenderSurface::kDrawsA3DChild));
}

void SurfaceCacheItem::purge() {
    // The item lives on with its surface until the canvas is made again;
    // only the canvas goes.
    m_surface.phaseLocked = true;
    Canvas* canvas = m_canvas;
    m_canvas = nullptr;
    removeFromCache();
    if (canvas == m_surface.filterCanvas) {
        delete canvas;
        m_surface.filterCanvas = nullptr;
    } else if (canvas == m_surface.canvas) {
        if (!m_surface.canvasBorrowed) {
            delete canvas;
        }
        m_surface.canvas = nullptr;
    }
}
