// Range sets: sets of unsigned 64-bit values kept as sorted lists of closed
// ranges (a flow's acknowledgement state, the fragments a peer holds, the
// indices still wanted). The counted form counts how often each value was
// added (how many neighbours hold an index).
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PList.h"

class P2PRange : public P2PObject {
public:
    P2PRange(uint64_t start, uint64_t end) : start(start), end(end) {}
    // Widens the range over [s, e]; nothing when e < s.
    void extend(uint64_t s, uint64_t e);
    // Narrows the range to the overlap; 0 (unchanged) for null or disjoint.
    int intersect(const P2PRange* other);
    // Overlaps or is adjacent to [s, e].
    bool touches(uint64_t s, uint64_t e) const;

    uint64_t start;
    uint64_t end;
};

class P2PCountedRange : public P2PRange {
public:
    P2PCountedRange(uint64_t start, uint64_t end, uint32_t count) : P2PRange(start, end), count(count) {}
    uint32_t count;
};

// Ascending ranges, none empty, none overlapping or touching another.
class P2PRangeSet : public P2PObject {
public:
    using RangeFn = int (*)(uint64_t start, uint64_t end, void* context);
    using ValueFn = int (*)(uint64_t value, void* context);

    P2PRangeSet() : m_ranges(retainIfNotNull, release) {}

    // Walks from the last range: adding increasing sequence numbers is cheap.
    void addRange(uint64_t start, uint64_t end);
    void addValue(uint64_t v) { addRange(v, v); }
    void removeRange(uint64_t start, uint64_t end);
    void removeValue(uint64_t v) { removeRange(v, v); }
    int contains(uint64_t v) const;
    void addSet(const P2PRangeSet* other);
    void subtractSet(const P2PRangeSet* other);
    void removeAll() { m_ranges.removeAll(); }
    // Adds the complement of other over [0, 2^64 − 1].
    void addComplementOf(const P2PRangeSet* other);
    void intersectWith(const P2PRangeSet* other);

    // 0 for an empty set.
    uint64_t lowest() const;
    uint64_t highest() const;
    P2PRange* firstRange() const { return static_cast<P2PRange*>(m_ranges.first()); }
    P2PRange* lastRange() const { return static_cast<P2PRange*>(m_ranges.last()); }
    bool isEmpty() const { return m_ranges.count() == 0; }
    int rangeCount() const { return m_ranges.count(); }
    // The number of values; the full set [0, 2^64 − 1] answers 2^64 − 1.
    uint64_t valueCount() const;
    // While fn answers 1.
    void forEachRange(RangeFn fn, void* context) const;
    // Every value once, ascending, until fn answers 0.
    void forEachValue(ValueFn fn, void* context) const;

    const P2PList& ranges() const { return m_ranges; }

private:
    P2PList m_ranges;
};

// Ascending counted ranges, none overlapping; neighbours may touch (their
// counts differ).
class P2PCountedRangeSet : public P2PObject {
public:
    P2PCountedRangeSet() : m_ranges(retainIfNotNull, release) {}

    // Every value of [start, end] counted once more.
    void addCounted(uint64_t start, uint64_t end);
    void addCountedSet(const P2PRangeSet* set);
    void removeAll() { m_ranges.removeAll(); }
    // For each range of `set`, in order, appends P2PCountedRanges covering
    // it exactly, each piece with its count (0 where nothing is counted).
    void countsOver(const P2PRangeSet* set, P2PList* out) const;

    const P2PList& ranges() const { return m_ranges; }

private:
    P2PList m_ranges;
};
