// SurfaceCacheItem: one canvas of a render surface as the player's
// BitmapCache sees it: its byte size, whether it may be purged now, and the
// purge, which drops the canvas (the next update makes it again and redraws
// everything).
#pragma once

#include <cstdint>

#include "render/bitmap/BitmapCacheItem.h"

class Canvas;
class RenderSurface;

class SurfaceCacheItem final : public BitmapCacheItem {
public:
    // Memory buckets of the two canvases.
    static constexpr uint32_t kMainCanvasBucket = 12;
    static constexpr uint32_t kFilterCanvasBucket = 5;

    SurfaceCacheItem(BitmapCache* cache, uint32_t bucket, RenderSurface& surface, Canvas& canvas,
                     int32_t characterKind);

    uint32_t byteSize() const override;
    bool purgeState() const override;
    void purge() override;
    // A surface canvas is not rebuilt on its own: the surface's next update
    // makes it again.
    void rebuild() override {}

    Canvas* canvas() const { return m_canvas; }

private:
    RenderSurface& m_surface;
    Canvas* m_canvas;
    int32_t m_characterKind;
    uint32_t m_byteSize;
};
