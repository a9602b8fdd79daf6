// GlyphCache: a hash table over fixed-length keys of 32-bit words with a
// byte budget, an entry limit and least-recently-used eviction. The glyph
// engine keeps two: normalized outlines (plain blocks whose second word is
// their byte size, freed on eviction) and rendered GlyphImages (released by
// reference count; an image a queued draw still holds is not evicted, so
// the cache may pass its budget until the draws release it).
//
// Entries carry the stamp of their last use (the frame clock in
// milliseconds) so that the engine can drop what has not been used for a
// while. The cache has no lock: its users hold the player's.
//
// Entries found or added may be kept to be touched later for as long as the
// cache's generation is unchanged: it changes whenever an entry leaves.
#pragma once

#include <cstdint>

class GlyphCache {
public:
    struct Entry;

    // What a lookup answers: the value and its entry when found, else the
    // link at which insert adds the key.
    struct Slot {
        void* value;
        Entry** link;
        bool found;
        Entry* entry = nullptr;
    };

    // Null for refCounted above 1, a zero budget, entry limit or key
    // length, or 32 or more bucket bits.
    static GlyphCache* create(uint32_t budgetBytes, uint32_t maxEntries, uint32_t refCounted,
                              uint32_t log2Buckets, uint32_t keyWords);
    // Releases every value.
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // With touch, a found entry becomes the most recent and is stamped now.
    Slot lookup(const uint32_t* key, bool touch, uint32_t now);
    // Adds the value at a link from the lookup just made: 0 (with its entry
    // in *added when given), or 1 when the value with its entry is larger
    // than the whole budget (the caller keeps it).
    int insert(Entry** link, const uint32_t* key, void* value, uint32_t now, Entry** added = nullptr);
    // Makes a kept entry the most recent, stamped now.
    void touch(Entry* entry, uint32_t now);
    // Unique to this cache and its current set of entries: it changes when
    // an entry is evicted or purged (never when one is added).
    uint64_t generation() const { return m_generation; }
    // Drops entries oldest first while their stamp is at most `stamp`;
    // stops at a newer one or at one that cannot go.
    void purgeUpTo(uint32_t stamp);

    uint32_t budgetBytes() const { return m_budgetBytes; }
    uint32_t usedBytes() const { return m_usedBytes; }
    uint32_t entryCount() const { return m_entryCount; }
    uint32_t keyWords() const { return m_keyWords; }
    // The size an entry adds beside its value.
    uint32_t entryBytes() const;
    // From the least recent: the value and stamp of the n-th entry, for
    // tests and diagnostics; false past the end.
    bool entryByAge(uint32_t n, void** value, uint32_t* stamp) const;

    // Bob Jenkins' lookup2 word hash.
    static uint32_t hashWords(const uint32_t* key, uint32_t length, uint32_t initial);

private:
    GlyphCache(uint32_t budgetBytes, uint32_t maxEntries, bool refCounted, uint32_t log2Buckets,
               uint32_t keyWords, Entry** buckets);
    uint32_t valueBytes(const void* value) const;
    // False when the least recent entry cannot go (none, or still drawn).
    bool evictOldest();
    void releaseValue(void* value);
    void unlinkRecency(Entry* entry);

    uint32_t m_budgetBytes;
    uint32_t m_usedBytes = 0;
    uint32_t m_maxEntries;
    uint32_t m_entryCount = 0;
    bool m_refCounted;
    uint32_t m_keyWords;
    uint32_t m_bucketMask;
    Entry** m_buckets;
    Entry* m_newest = nullptr;
    Entry* m_oldest = nullptr;
    uint64_t m_generation;
};
