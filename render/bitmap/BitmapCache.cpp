#include "render/bitmap/BitmapCache.h"

#include "diagnostics/MemoryTracker.h"
#include "render/bitmap/BitmapCacheItem.h"

BitmapCache::~BitmapCache() {
    for (BitmapCacheItem* item = m_head; item;) {
        BitmapCacheItem* next = item->m_next;
        item->m_prev = item->m_next = nullptr;
        item->cache = nullptr;
        item = next;
    }
}

const char* BitmapCache::bucketCategory(uint32_t bucket) {
    switch (bucket) {
        case 1:
        case 2:
        case 4:
            return ".mem.bitmap.image";
        case 3:
            return ".mem.bitmap.data";
        case 5:
        case 6:
        case 10:
            return ".mem.bitmap.filter";
        case 11:
            return ".mem.bitmap.display";
        case 12:
            return ".mem.bitmap.cache";
        case 15:
            return ".mem.script";
        case 17:
            return ".mem.bitmap.source";
        default:
            return "";
    }
}

void BitmapCache::count(const BitmapCacheItem* item, uint32_t bytes, bool adding) {
    uint32_t bucket = item->memoryBucket();
    // Entry 0 is the total: a kind number outside the table counts there
    // only.
    bool perKind = bucket > 0 && bucket < kBucketCount;
    if (adding) {
        m_bucketBytes[0] += bytes;
        if (perKind) {
            m_bucketBytes[bucket] += bytes;
            m_bucketCounts[bucket]++;
        }
    } else {
        m_bucketBytes[0] -= bytes;
        if (perKind) {
            m_bucketBytes[bucket] -= bytes;
            m_bucketCounts[bucket]--;
        }
    }
}

void BitmapCache::add(BitmapCacheItem* item) {
    if (item->isListed()) {
        m_suppressTelemetry = true;
        remove(item);
    }
    item->m_prev = nullptr;
    item->m_next = m_head;
    if (m_head) {
        m_head->m_prev = item;
    }
    m_head = item;
    if (!m_tail) {
        m_tail = item;
    }
    item->m_stamp = m_clock;
    uint32_t bytes = item->byteSize();
    item->m_listedBytes = bytes;
    count(item, bytes, true);
    if (!m_suppressTelemetry) {
        if (MemoryTracker* tracker = MemoryTracker::current()) {
            tracker->recordAlloc(item, bucketCategory(item->memoryBucket()), bytes);
        }
    }
    m_suppressTelemetry = false;
}

void BitmapCache::remove(BitmapCacheItem* item) {
    if (!item) {
        return;
    }
    if (item == m_cursor) {
        m_cursor = item->m_prev;
    }
    if (item->m_prev) {
        item->m_prev->m_next = item->m_next;
        if (item->m_next) {
            item->m_next->m_prev = item->m_prev;
        } else {
            m_tail = item->m_prev;
        }
    } else if (item->m_next) {
        m_head = item->m_next;
        m_head->m_prev = nullptr;
    } else if (item == m_head) {
        m_head = m_tail = nullptr;
    } else {
        return;  // not listed
    }
    item->m_prev = item->m_next = nullptr;
    uint32_t bytes = item->m_listedBytes;
    item->m_listedBytes = 0;
    if (bytes != 0) {
        count(item, bytes, false);
    }
    if (!m_suppressTelemetry) {
        if (MemoryTracker* tracker = MemoryTracker::current()) {
            tracker->recordFree(item, bytes);
        }
    }
}

void BitmapCache::touch(BitmapCacheItem* item) {
    if (item->m_prev) {
        BitmapCacheItem* prev = item->m_prev;
        prev->m_next = item->m_next;
        if (item->m_next) {
            item->m_next->m_prev = prev;
        } else {
            m_tail = prev;
        }
        item->m_prev = nullptr;
        item->m_next = m_head;
        m_head->m_prev = item;
        m_head = item;
    }
    item->m_stamp = m_clock;
}

void BitmapCache::tick() {
    if (++m_clock == 0) {
        trimOlderThan(0xFFFFFFFFu);
    } else if (m_tail && m_clock - m_tail->m_stamp > maxAge) {
        trimOlderThan(m_clock - maxAge);
    }
}

uint32_t BitmapCache::trimOlderThan(uint32_t limit) {
    CriticalSectionHolder hold(&m_trimLock);
    return trimWalk(true, limit, 0);
}

uint32_t BitmapCache::trimBytes(uint32_t wanted) {
    return trimWalk(false, 0, wanted);
}

uint32_t BitmapCache::trimWalk(bool byAge, uint32_t limit, uint32_t wanted) {
    uint32_t freed = 0;
    BitmapCacheItem* item = m_tail;
    while (item && (byAge ? item->m_stamp < limit : freed < wanted)) {
        // The purge may take out the item the walk goes on with; remove()
        // then moves the cursor past it.
        m_cursor = item->m_prev;
        if (item->purgeState()) {
            freed += item->byteSize();
            item->purge();
        }
        item = m_cursor;
    }
    m_cursor = nullptr;
    return freed;
}
