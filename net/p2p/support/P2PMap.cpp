#include "net/p2p/support/P2PMap.h"

P2PPair::~P2PPair() {
    release(m_first);
    release(m_second);
}

int P2PMap::set(P2PObject* value, P2PObject* key) {
    auto* entry = new P2PPair(key, value);
    const int inserted = add(entry);
    releaseChecked(entry);
    return inserted;
}

P2PObject* P2PMap::get(const P2PObject* key) const {
    auto* entry = static_cast<P2PPair*>(find(key));
    return entry != nullptr ? entry->second() : nullptr;
}

namespace {

struct PairWalk {
    P2PMap::PairFn fn;
    void* context;
};

int visitPair(P2PObject* element, void* context) {
    auto* walk = static_cast<PairWalk*>(context);
    auto* entry = static_cast<P2PPair*>(element);
    return walk->fn(entry->first(), entry->second(), walk->context);
}

struct EntryWalk {
    P2PInt64Map::EntryFn fn;
    void* context;
};

int visitEntry(P2PObject* element, void* context) {
    auto* walk = static_cast<EntryWalk*>(context);
    auto* entry = static_cast<P2PInt64Entry*>(element);
    return walk->fn(*entry->keyOf(), entry->value(), walk->context);
}

int lessUint64(const void* a, const void* b) {
    return *static_cast<const uint64_t*>(a) < *static_cast<const uint64_t*>(b);
}

int equalUint64(const void* a, const void* b) {
    return *static_cast<const uint64_t*>(a) == *static_cast<const uint64_t*>(b);
}

}  // namespace

void P2PMap::forEachPair(PairFn fn, void* context) const {
    if (fn == nullptr)
        return;
    PairWalk walk{fn, context};
    P2PSkipSet::forEach(visitPair, &walk);
}

void P2PMap::forEachPairSafe(PairFn fn, void* context) const {
    if (fn == nullptr)
        return;
    PairWalk walk{fn, context};
    P2PSkipSet::forEachSafe(visitPair, &walk, retainIfNotNull, release);
}

P2PInt64Entry::~P2PInt64Entry() {
    release(m_value);
}

P2PInt64Map::P2PInt64Map() : P2PSkipSet(lessUint64, equalUint64, retainIfNotNull, release, true) {}

int P2PInt64Map::set(P2PObject* value, uint64_t key) {
    auto* entry = new P2PInt64Entry(key, value);
    const int inserted = add(entry);
    releaseChecked(entry);
    return inserted;
}

P2PObject* P2PInt64Map::get(uint64_t key) const {
    auto* entry = static_cast<P2PInt64Entry*>(find(&key));
    return entry != nullptr ? entry->value() : nullptr;
}

void P2PInt64Map::forEach(EntryFn fn, void* context) const {
    if (fn == nullptr)
        return;
    EntryWalk walk{fn, context};
    P2PSkipSet::forEach(visitEntry, &walk);
}

void P2PInt64Map::forEachSafe(EntryFn fn, void* context) const {
    if (fn == nullptr)
        return;
    EntryWalk walk{fn, context};
    P2PSkipSet::forEachSafe(visitEntry, &walk, retainIfNotNull, release);
}
