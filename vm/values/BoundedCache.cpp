#include "vm/values/BoundedCache.h"

#include "vm/numbers/RandomGenerator.h"

namespace Nerith {

namespace {

int32_t normalisedLimit(int32_t limit) {
    return limit < 0 ? 0 : limit;
}

}  // namespace

BoundedCache::BoundedCache(TXgc::GC* gc, int32_t limit, TRandomFast& random)
    : m_entries(gc, 0), m_limit(normalisedLimit(limit)), m_random(random) {}

void BoundedCache::setLimit(int32_t limit) {
    m_entries.clear();
    m_limit = normalisedLimit(limit);
}

void BoundedCache::add(const void* object) {
    void* const entry = const_cast<void*>(object);
    if (m_limit > 0 && m_entries.length() >= uint32_t(m_limit)) {
        // The new entry takes the evicted one's place: the order of entries
        // means nothing.
        m_entries.set(uint32_t(randomInt(int32_t(m_entries.length()), m_random)), entry);
        return;
    }
    m_entries.add(entry);
}

}  // namespace Nerith
