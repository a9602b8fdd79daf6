#include "text/field/glyph/GlyphCache.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "render/software/GlyphImage.h"

struct GlyphCache::Entry {
    Entry* chainNext;
    Entry** link;  // the link that points to this entry
    Entry* older;
    Entry* newer;
    void* value;
    uint32_t stamp;

    uint32_t* key() { return reinterpret_cast<uint32_t*>(this + 1); }
};

namespace {

constexpr uint32_t kHashInitial = 0x12311998;

// Generations are drawn from one count so that no two caches share one.
std::atomic<uint64_t> g_generations{0};

uint64_t nextGeneration() {
    return g_generations.fetch_add(1, std::memory_order_relaxed) + 1;
}

inline void mix(uint32_t& a, uint32_t& b, uint32_t& c) {
    a -= b;
    a -= c;
    a ^= c >> 13;
    b -= c;
    b -= a;
    b ^= a << 8;
    c -= a;
    c -= b;
    c ^= b >> 13;
    a -= b;
    a -= c;
    a ^= c >> 12;
    b -= c;
    b -= a;
    b ^= a << 16;
    c -= a;
    c -= b;
    c ^= b >> 5;
    a -= b;
    a -= c;
    a ^= c >> 3;
    b -= c;
    b -= a;
    b ^= a << 10;
    c -= a;
    c -= b;
    c ^= b >> 15;
}

}  // namespace

uint32_t GlyphCache::hashWords(const uint32_t* key, uint32_t length, uint32_t initial) {
    uint32_t a = 0x9e3779b9;
    uint32_t b = 0x9e3779b9;
    uint32_t c = initial;
    uint32_t left = length;
    while (left >= 3) {
        a += key[0];
        b += key[1];
        c += key[2];
        mix(a, b, c);
        key += 3;
        left -= 3;
    }
    c += length;
    if (left == 2)
        b += key[1];
    if (left >= 1)
        a += key[0];
    mix(a, b, c);
    return c;
}

GlyphCache* GlyphCache::create(uint32_t budgetBytes, uint32_t maxEntries, uint32_t refCounted,
                               uint32_t log2Buckets, uint32_t keyWords) {
    // 32 bucket bits would make a zero-bucket table whose mask indexes past
    // it.
    if (refCounted > 1 || budgetBytes == 0 || maxEntries == 0 || keyWords == 0 || log2Buckets >= 32)
        return nullptr;
    auto** buckets = static_cast<Entry**>(std::calloc(size_t(1) << log2Buckets, sizeof(Entry*)));
    if (buckets == nullptr)
        return nullptr;
    return new GlyphCache(budgetBytes, maxEntries, refCounted != 0, log2Buckets, keyWords, buckets);
}

GlyphCache::GlyphCache(uint32_t budgetBytes, uint32_t maxEntries, bool refCounted, uint32_t log2Buckets,
                       uint32_t keyWords, Entry** buckets)
    : m_budgetBytes(budgetBytes),
      m_maxEntries(maxEntries),
      m_refCounted(refCounted),
      m_keyWords(keyWords),
      m_bucketMask(uint32_t((uint64_t(1) << log2Buckets) - 1)),
      m_buckets(buckets),
      m_generation(nextGeneration()) {}

GlyphCache::~GlyphCache() {
    for (Entry* entry = m_oldest; entry != nullptr;) {
        Entry* next = entry->newer;
        releaseValue(entry->value);
        std::free(entry);
        entry = next;
    }
    std::free(m_buckets);
}

uint32_t GlyphCache::entryBytes() const {
    return uint32_t(sizeof(Entry)) + 4u * m_keyWords;
}

uint32_t GlyphCache::valueBytes(const void* value) const {
    if (m_refCounted)
        return static_cast<const GlyphImage*>(value)->byteSize();
    return static_cast<const uint32_t*>(value)[1];
}

void GlyphCache::releaseValue(void* value) {
    if (m_refCounted)
        GlyphImage::release(static_cast<GlyphImage*>(value));
    else
        std::free(value);
}

GlyphCache::Slot GlyphCache::lookup(const uint32_t* key, bool touch, uint32_t now) {
    Entry** link = &m_buckets[hashWords(key, m_keyWords, kHashInitial) & m_bucketMask];
    for (; *link != nullptr; link = &(*link)->chainNext) {
        Entry* entry = *link;
        if (std::memcmp(entry->key(), key, 4u * m_keyWords) != 0)
            continue;
        if (touch)
            this->touch(entry, now);
        return {entry->value, nullptr, true, entry};
    }
    return {nullptr, link, false};
}

void GlyphCache::touch(Entry* entry, uint32_t now) {
    if (entry != m_newest) {
        unlinkRecency(entry);
        entry->older = m_newest;
        entry->newer = nullptr;
        m_newest->newer = entry;
        m_newest = entry;
    }
    entry->stamp = now;
}

int GlyphCache::insert(Entry** link, const uint32_t* key, void* value, uint32_t now, Entry** added) {
    const uint32_t size = valueBytes(value);
    // A value that fits only without its entry would be evicted (and freed)
    // by its own insertion.
    if (uint64_t(size) + entryBytes() > m_budgetBytes)
        return 1;
    auto* entry = static_cast<Entry*>(std::malloc(entryBytes()));
    if (entry == nullptr)
        return 1;
    entry->chainNext = nullptr;
    entry->link = link;
    *link = entry;
    std::memcpy(entry->key(), key, 4u * m_keyWords);
    entry->value = value;
    entry->stamp = now;
    entry->older = m_newest;
    entry->newer = nullptr;
    if (m_newest)
        m_newest->newer = entry;
    else
        m_oldest = entry;
    m_newest = entry;
    if (added != nullptr)
        *added = entry;

    const uint32_t previousCount = m_entryCount;
    const uint64_t previousBytes = m_usedBytes;
    m_usedBytes += size + entryBytes();
    m_entryCount++;
    if (previousCount >= m_maxEntries)
        evictOldest();
    if (previousBytes + size > m_budgetBytes) {
        while (m_usedBytes > m_budgetBytes && evictOldest()) {
        }
    }
    return 0;
}

void GlyphCache::unlinkRecency(Entry* entry) {
    if (entry->older)
        entry->older->newer = entry->newer;
    else
        m_oldest = entry->newer;
    if (entry->newer)
        entry->newer->older = entry->older;
    else
        m_newest = entry->older;
}

bool GlyphCache::evictOldest() {
    Entry* entry = m_oldest;
    if (entry == nullptr)
        return false;
    if (m_refCounted && static_cast<GlyphImage*>(entry->value)->refCount > 1)
        return false;
    unlinkRecency(entry);
    *entry->link = entry->chainNext;
    if (entry->chainNext)
        entry->chainNext->link = entry->link;
    m_usedBytes -= valueBytes(entry->value) + entryBytes();
    m_entryCount--;
    m_generation = nextGeneration();
    releaseValue(entry->value);
    std::free(entry);
    return true;
}

void GlyphCache::purgeUpTo(uint32_t stamp) {
    while (m_oldest != nullptr && m_oldest->stamp <= stamp && evictOldest()) {
    }
}

bool GlyphCache::entryByAge(uint32_t n, void** value, uint32_t* stamp) const {
    Entry* entry = m_oldest;
    for (; entry != nullptr && n > 0; n--)
        entry = entry->newer;
    if (entry == nullptr)
        return false;
    *value = entry->value;
    *stamp = entry->stamp;
    return true;
}
