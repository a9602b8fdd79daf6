#include "render/bitmap/BitmapCacheItem.h"

#include "render/bitmap/BitmapCache.h"
#include "render/bitmap/SBitmapCore.h"

BitmapCacheItem::~BitmapCacheItem() {
    removeFromCache();
}

void BitmapCacheItem::addToCache() {
    if (cache) {
        cache->add(this);
    }
}

void BitmapCacheItem::removeFromCache() {
    if (cache) {
        cache->remove(this);
    }
}

void BitmapCacheItem::touch() {
    if (cache) {
        cache->touch(this);
    }
}

bool BitmapCacheItem::isListed() const {
    return m_prev || m_next || (cache && cache->head() == this);
}

bool isCorePurgeable(const SBitmapCore& core, int processorCount) {
    if (core.lockCount() != 0) {
        return false;
    }
    return processorCount >= 2 || core.isExternal() || core.bits() != nullptr;
}
