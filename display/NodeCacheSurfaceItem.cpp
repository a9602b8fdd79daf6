#include "display/NodeCacheSurfaceItem.h"

#include <algorithm>

#include "display/NodeCacheSurface.h"
#include "render/software/Canvas.h"

uint32_t NodeCacheSurfaceItem::byteSize() const {
    const Canvas* canvas = m_owner.canvas();
    return canvas != nullptr ? uint32_t(std::clamp<int64_t>(canvas->byteSize(), 0, UINT32_MAX)) : 0;
}

bool NodeCacheSurfaceItem::purgeState() const {
    return m_owner.mayPurge();
}

void NodeCacheSurfaceItem::purge() {
    // Deletes this item with the canvas.
    m_owner.releaseCanvas();
}
