// BitmapCache: the player's list of every rebuildable pixel holder that has
// memory now (BitmapCacheItem), most recently used first, with byte totals
// per kind of memory. Once per frame the holders unused for maxAge frames
// are purged; the player purges everything purgeable when it is paused, sent
// to the background or taken off screen; and a bitmap whose rebuild found no
// memory has the oldest holders purged to make room. The cache owns none of
// its items.
//
// Used on the main thread; the age trim holds trimLock.
#pragma once

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class BitmapCacheItem;

class BitmapCache {
public:
    static constexpr uint32_t kDefaultMaxAge = 300;
    // Entry 0 of the totals is every item's; 1 to 18 the memory kinds.
    static constexpr int kBucketCount = 19;

    BitmapCache() = default;
    // Items still listed are let go, so that they no longer reach the cache.
    ~BitmapCache();
    BitmapCache(const BitmapCache&) = delete;
    BitmapCache& operator=(const BitmapCache&) = delete;

    // The memory-telemetry category of a bucket ("" for kinds without one).
    static const char* bucketCategory(uint32_t bucket);

    // Lists the item at the front, stamped now, and counts its bytes; an item
    // listed already is moved there without a telemetry report.
    void add(BitmapCacheItem* item);
    // Takes a listed item out and uncounts it; nothing for null or an item
    // that is not listed.
    void remove(BitmapCacheItem* item);
    // Moves a listed item to the front; stamps it in every case.
    void touch(BitmapCacheItem* item);

    // One frame: purges the items older than maxAge frames (everything
    // purgeable when the clock wraps round).
    void tick();
    // Purges, oldest first, the purgeable items stamped before `limit`;
    // answers the bytes freed. 0xFFFFFFFF purges everything purgeable.
    uint32_t trimOlderThan(uint32_t limit);
    // Purges, oldest first, purgeable items until `wanted` bytes are freed;
    // answers the bytes freed.
    uint32_t trimBytes(uint32_t wanted);

    uint32_t clock() const { return m_clock; }
    uint32_t maxAge = kDefaultMaxAge;
    uint32_t bucketBytes(int bucket) const { return m_bucketBytes[bucket]; }
    uint32_t bucketCount(int bucket) const { return m_bucketCounts[bucket]; }
    BitmapCacheItem* head() const { return m_head; }
    BitmapCacheItem* tail() const { return m_tail; }

private:
    // The walk of both trims from the tail: by age while stamps are below
    // `limit`, else until `wanted` bytes are freed.
    uint32_t trimWalk(bool byAge, uint32_t limit, uint32_t wanted);
    void count(const BitmapCacheItem* item, uint32_t bytes, bool adding);

    uint32_t m_clock = 0;
    uint32_t m_bucketBytes[kBucketCount] = {};
    uint32_t m_bucketCounts[kBucketCount] = {};
    BitmapCacheItem* m_head = nullptr;
    BitmapCacheItem* m_tail = nullptr;
    // The next item of a running trim walk; moved on when that item leaves.
    BitmapCacheItem* m_cursor = nullptr;
    PlatformCriticalSection m_trimLock;
    bool m_suppressTelemetry = false;
};
