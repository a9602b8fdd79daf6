// BoundedCache: a set of collected objects kept alive because they are
// expensive to rebuild (the bindings, metadata and method signatures of
// types), up to a limit. When the cache is full, adding evicts an entry at
// a random position: a cheap approximation of least-recently-used that no
// access pattern can defeat every time. An evicted object dies once nothing
// else refers to it and is rebuilt on its next request.
//
// The entries live in a traced collected block that the cache holds; the
// cache must itself be reachable by the collector (the core, a root, holds
// the core's caches). Entries are plain collected objects: a reference-
// counted object would need a counted holder.
#pragma once

#include <cstdint>

#include "memory/GCList.h"

namespace Nerith {

struct TRandomFast;

class BoundedCache {
public:
    // limit 0 (or negative) means no limit. Evictions draw from `random`.
    BoundedCache(TXgc::GC* gc, int32_t limit, TRandomFast& random);

    int32_t limit() const { return m_limit; }
    uint32_t count() const { return m_entries.length(); }
    bool contains(const void* object) const { return m_entries.indexOf(const_cast<void*>(object)) >= 0; }

    // Empties the cache and sets the new limit.
    void setLimit(int32_t limit);
    void clear() { m_entries.clear(); }
    // Keeps `object` alive until it is evicted or the cache is cleared.
    void add(const void* object);

private:
    TXgc::GCList<void> m_entries;
    int32_t m_limit;
    TRandomFast& m_random;
};

}  // namespace Nerith
