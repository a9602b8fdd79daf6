// The canvases of bitmap data: where they come from and how the player's
// bitmap cache counts them. Bitmap data is pixels in memory whether or not
// a view exists (script runs before the stage is shown, and headless), and a
// record may outlive the view and its display context (the collector
// finalizes script objects after the player has gone), so its canvases are
// software canvases of their own, on a lock of the process's.
#pragma once

#include <cstdint>
#include <memory>

#include "render/bitmap/BitmapCacheItem.h"

class Canvas;

// Cache kinds of bitmap-data canvases.
enum BitmapDataCanvasKind : uint32_t {
    kBitmapDataPixelsKind = 3,
    kBitmapDataScaledCopyKind = 6,
    kBitmapDataCloneKind = 7,
    kBitmapDataGpuCopyKind = 8,
};

// A canvas of that size and canvas format; null when the memory cannot be
// had.
std::unique_ptr<Canvas> requestBitmapDataCanvas(int32_t width, int32_t height, int32_t pixelFormat,
                                                uint32_t flags);

// A bitmap-data canvas as the bitmap cache counts it: its bytes under its
// kind. The pixels are the script's data, never rebuildable, so the cache
// never purges them.
class BitmapDataCanvasItem final : public BitmapCacheItem {
public:
    BitmapDataCanvasItem(BitmapCache* cache, uint32_t kind, const Canvas& canvas);
    uint32_t byteSize() const override { return m_byteSize; }
    bool purgeState() const override { return false; }
    void purge() override {}
    void rebuild() override {}

private:
    uint32_t m_byteSize;
};
