#include "display/NodeCacheSurfaceItem.h"

#include <algorithm>

#include "display/NodeCacheSurface.h"
#include "render/software/Canvas.h"

uint32_t NodeCacheSurfaceItem::byteSize() const {
    int64_t bytes = 0;
    if (const Canvas* canvas = m_owner.canvas())
        bytes += canvas->byteSize();
    if (const Canvas* filtered = m_owner.filterCanvas())
        bytes += filtered->byteSize();
    return uint32_t(std::clamp<int64_t>(bytes, 0, UINT32_MAX));
}

bool NodeCacheSurfaceItem::purgeState() const {
    return m_owner.mayPurge();
}

void NodeCacheSurfaceItem::purge() {
    // Deletes this item with the canvas.
    m_owner.purgeCanvas();
}
