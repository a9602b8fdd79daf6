// Maps: sessions, peers, flows and group members looked up by key. Both
// kinds are skip sets whose elements are entries holding references to
// their key and value, with replacement of equal keys.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PSkipSet.h"

class P2PPair : public P2PObject {
public:
    // Both retained (when not null) until the pair dies.
    P2PPair(P2PObject* first, P2PObject* second)
        : m_first(retainIfNotNull(first)), m_second(retainIfNotNull(second)) {}
    ~P2PPair() override;
    virtual P2PObject* first() const { return m_first; }
    virtual P2PObject* second() const { return m_second; }

private:
    P2PObject* m_first;
    P2PObject* m_second;
};

// Keys and values are objects; lessFn and equalFn compare keys.
class P2PMap : public P2PSkipSet {
public:
    using PairFn = int (*)(P2PObject* key, P2PObject* value, void* context);

    P2PMap(P2PKeyFn lessFn, P2PKeyFn equalFn) : P2PSkipSet(lessFn, equalFn, retainIfNotNull, release, true) {}

    const void* keyOf(P2PObject* entry) const override { return static_cast<P2PPair*>(entry)->first(); }

    // The value comes first. An entry with an equal key is replaced (its
    // references dropped); 0 when no node could be allocated.
    int set(P2PObject* value, P2PObject* key);
    P2PObject* get(const P2PObject* key) const;
    int removeKey(const P2PObject* key) { return remove(key); }
    // In key order until fn answers 0; the map must not change meanwhile.
    void forEachPair(PairFn fn, void* context) const;
    // Over a snapshot, while fn answers 1; the map may change meanwhile.
    void forEachPairSafe(PairFn fn, void* context) const;
};

class P2PInt64Entry : public P2PObject {
public:
    P2PInt64Entry(uint64_t key, P2PObject* value) : m_key(key), m_value(retainIfNotNull(value)) {}
    ~P2PInt64Entry() override;
    const uint64_t* keyOf() const { return &m_key; }
    P2PObject* value() const { return m_value; }

private:
    uint64_t m_key;
    P2PObject* m_value;
};

// Keys are unsigned 64-bit integers, in ascending order.
class P2PInt64Map : public P2PSkipSet {
public:
    using EntryFn = int (*)(uint64_t key, P2PObject* value, void* context);

    P2PInt64Map();

    const void* keyOf(P2PObject* entry) const override { return static_cast<P2PInt64Entry*>(entry)->keyOf(); }

    int set(P2PObject* value, uint64_t key);
    P2PObject* get(uint64_t key) const;
    int removeKey(uint64_t key) { return remove(&key); }
    void forEach(EntryFn fn, void* context) const;
    void forEachSafe(EntryFn fn, void* context) const;
};
