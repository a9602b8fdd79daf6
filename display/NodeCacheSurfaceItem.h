// NodeCacheSurfaceItem: a node's cached bitmap as the player's BitmapCache
// sees it. The canvas may be purged between frames, never while a paint may
// read it or the subtree is being drawn into it, and never for text, which
// is costly to lay out and draw again. The next draw makes it again.
#pragma once

#include <cstdint>

#include "render/bitmap/BitmapCacheItem.h"

class NodeCacheSurface;

class NodeCacheSurfaceItem final : public BitmapCacheItem {
public:
    // The memory kind of cached display bitmaps.
    static constexpr uint32_t kBucket = 12;

    NodeCacheSurfaceItem(BitmapCache* cache, NodeCacheSurface& owner)
        : BitmapCacheItem(cache, kBucket), m_owner(owner) {}

    uint32_t byteSize() const override;
    bool purgeState() const override;
    void purge() override;
    // The bitmap is drawn again by the node's next draw, not here.
    void rebuild() override {}

private:
    NodeCacheSurface& m_owner;
};
