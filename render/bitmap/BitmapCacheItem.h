// BitmapCacheItem: the base of every holder of pixel memory that can be
// rebuilt from something smaller (decoded images, half-size mip levels,
// cached render surfaces). While its holder has memory, the item is listed
// in the player's BitmapCache in order of last use; the cache purges it when
// it grows old or memory is wanted. The item belongs to its holder, never to
// the cache.
#pragma once

#include <cstdint>

class BitmapCache;
class SBitmapCore;

class BitmapCacheItem {
public:
    BitmapCacheItem(BitmapCache* cache, uint32_t bucket) : cache(cache), bucket(bucket) {}
    // Takes the item out of the cache.
    virtual ~BitmapCacheItem();
    BitmapCacheItem(const BitmapCacheItem&) = delete;
    BitmapCacheItem& operator=(const BitmapCacheItem&) = delete;

    // The kind of memory the item stands for (BitmapCache::bucketCategory).
    virtual uint32_t memoryBucket() const { return bucket; }
    virtual uint32_t byteSize() const = 0;
    // Whether the item may be purged now.
    virtual bool purgeState() const = 0;
    // Frees the holder's memory, which normally takes the item out of the
    // cache.
    virtual void purge() = 0;
    // Builds the holder's memory again.
    virtual void rebuild() = 0;
    // Fills a half-size level of the holder's core straight from the encoded
    // image at 1/scale (2, 4 or 8) of its size, so that the full-size pixels
    // need not exist; false when the item cannot.
    virtual bool decodeReduced(SBitmapCore& level, int scale) {
        (void)level;
        (void)scale;
        return false;
    }
    // Whether the item rebuilds its holder by decoding a bitmap tag of a
    // content (an ImageDecodeItem, whose tag a decode job may read).
    virtual bool decodesImageTag() const { return false; }

    // Lists the item at the front of its cache (moving it there when it is
    // listed already), or takes it out.
    void addToCache();
    void removeFromCache();
    // Moves a listed item to the front; stamps it in every case. Called when
    // the holder is drawn or uploaded.
    void touch();

    bool isListed() const;
    // The cache clock at the item's last use.
    uint32_t stamp() const { return m_stamp; }
    BitmapCacheItem* prev() const { return m_prev; }  // toward the most recent
    BitmapCacheItem* next() const { return m_next; }  // toward the least recent

    BitmapCache* cache;
    uint32_t bucket;

private:
    friend class BitmapCache;

    uint32_t m_stamp = 0;
    BitmapCacheItem* m_prev = nullptr;
    BitmapCacheItem* m_next = nullptr;
    // The size counted in the cache's totals while listed, so that taking
    // the item out subtracts what adding it added.
    uint32_t m_listedBytes = 0;
};

// The purge test of an item that stands for a core's pixels (decoded images,
// mip levels): a locked core is never purged, since a caller holds its
// published pixels; on a one-processor device a core must also have pixels
// of its own or be a view.
bool isCorePurgeable(const SBitmapCore& core, int processorCount);
