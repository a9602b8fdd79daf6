// LineBitmap: a text line node's own bitmap, where the gpu mode's render
// pass paints the line's device text off-screen before drawing it as one
// quad. The bitmap stays while its size does; the player's bitmap cache
// lists it (LineBitmapCacheItem) and may drop it between frames, and the
// next draw makes it again.
#pragma once

#include <cstdint>
#include <memory>

#include "render/bitmap/BitmapCacheItem.h"

class BitmapCache;
class Canvas;

namespace PlayerScript {

class LineBitmap;

class LineBitmapCacheItem final : public BitmapCacheItem {
public:
    // The memory kind of text lines' own bitmaps.
    static constexpr uint32_t kBucket = 13;

    LineBitmapCacheItem(BitmapCache* cache, LineBitmap& owner) : BitmapCacheItem(cache, kBucket), m_owner(owner) {}

    uint32_t byteSize() const override;
    // Between frames nothing reads the bitmap: it may always go.
    bool purgeState() const override { return true; }
    // Drops the bitmap, which deletes this item.
    void purge() override;
    // The bitmap is painted again by the line's next draw, not here.
    void rebuild() override {}

private:
    LineBitmap& m_owner;
};

class LineBitmap {
public:
    LineBitmap() = default;
    ~LineBitmap();
    LineBitmap(const LineBitmap&) = delete;
    LineBitmap& operator=(const LineBitmap&) = delete;

    // The bitmap at that size, locked for painting: the kept one when it
    // has the size, else a new one listed in the cache. Touched in the
    // cache either way. Null when the memory cannot be had.
    Canvas* prepare(BitmapCache& cache, int32_t width, int32_t height);
    // Unlocks and frees the bitmap and takes it out of the cache.
    void drop();
    Canvas* canvas() const { return m_canvas.get(); }
    uint32_t byteSize() const;

private:
    std::unique_ptr<Canvas> m_canvas;
    std::unique_ptr<LineBitmapCacheItem> m_item;
};

}  // namespace PlayerScript
