#include "net/p2p/support/P2PRangeSet.h"

#include <algorithm>

namespace {

P2PRange* rangeAt(const P2PList& list, int index) {
    return static_cast<P2PRange*>(list.objectAt(index));
}

P2PCountedRange* countedAt(const P2PList& list, int index) {
    return static_cast<P2PCountedRange*>(list.objectAt(index));
}

// Inserts a new range at `index` (before it, or appended for 0); the list
// holds the only reference afterwards.
template <class Range, class... Args>
int insertNew(P2PList& list, int index, int after, Args... args) {
    auto* range = new Range(args...);
    const int at = list.insert(range, index, after);
    release(range);
    return at;
}

}  // namespace

void P2PRange::extend(uint64_t s, uint64_t e) {
    if (e < s)
        return;
    start = std::min(start, s);
    end = std::max(end, e);
}

int P2PRange::intersect(const P2PRange* other) {
    if (other == nullptr || other->end < start || other->start > end)
        return 0;
    start = std::max(start, other->start);
    end = std::min(end, other->end);
    return 1;
}

bool P2PRange::touches(uint64_t s, uint64_t e) const {
    const uint64_t above = e == UINT64_MAX ? e : e + 1;
    const uint64_t below = s == 0 ? 0 : s - 1;
    return start <= above && end >= below;
}

void P2PRangeSet::addRange(uint64_t start, uint64_t end) {
    if (end < start)
        return;
    int index = m_ranges.previous(0);
    for (; index > 0; index = m_ranges.previous(index)) {
        P2PRange* range = rangeAt(m_ranges, index);
        if (range->touches(start, end)) {
            range->extend(start, end);
            for (int before = m_ranges.previous(index); before > 0; before = m_ranges.previous(index)) {
                P2PRange* previous = rangeAt(m_ranges, before);
                if (!previous->touches(range->start, range->end))
                    break;
                range->extend(previous->start, previous->end);
                m_ranges.remove(before);
            }
            return;
        }
        if (range->end < start)
            break;
    }
    // After the range that ends below, or at the front.
    insertNew<P2PRange>(m_ranges, index > 0 ? index : 0, 1, start, end);
}

void P2PRangeSet::removeRange(uint64_t start, uint64_t end) {
    if (end < start)
        return;
    int index = m_ranges.next(0);
    while (index > 0) {
        P2PRange* range = rangeAt(m_ranges, index);
        const int following = m_ranges.next(index);
        if (range->start > end)
            return;
        if (range->end < start) {
            index = following;
            continue;
        }
        if (range->start < start) {
            if (range->end > end) {
                insertNew<P2PRange>(m_ranges, index, 1, end + 1, range->end);
                range->end = start - 1;
                return;
            }
            range->end = start - 1;
        } else if (range->end > end) {
            range->start = end + 1;
            return;
        } else {
            m_ranges.remove(index);
        }
        index = following;
    }
}

int P2PRangeSet::contains(uint64_t v) const {
    for (int index = m_ranges.next(0); index > 0; index = m_ranges.next(index)) {
        const P2PRange* range = rangeAt(m_ranges, index);
        if (range->start > v)
            return 0;
        if (range->end >= v)
            return 1;
    }
    return 0;
}

void P2PRangeSet::addSet(const P2PRangeSet* other) {
    if (other == nullptr || other == this)
        return;
    for (int index = other->m_ranges.next(0); index > 0; index = other->m_ranges.next(index)) {
        const P2PRange* range = rangeAt(other->m_ranges, index);
        addRange(range->start, range->end);
    }
}

void P2PRangeSet::subtractSet(const P2PRangeSet* other) {
    if (other == nullptr)
        return;
    if (other == this) {
        removeAll();
        return;
    }
    for (int index = other->m_ranges.next(0); index > 0; index = other->m_ranges.next(index)) {
        const P2PRange* range = rangeAt(other->m_ranges, index);
        removeRange(range->start, range->end);
    }
}

void P2PRangeSet::addComplementOf(const P2PRangeSet* other) {
    auto* complement = new P2PRangeSet;
    complement->addRange(0, UINT64_MAX);
    complement->subtractSet(other);
    addSet(complement);
    release(complement);
}

void P2PRangeSet::intersectWith(const P2PRangeSet* other) {
    auto* complement = new P2PRangeSet;
    complement->addComplementOf(other);
    subtractSet(complement);
    release(complement);
}

uint64_t P2PRangeSet::lowest() const {
    const P2PRange* range = firstRange();
    return range != nullptr ? range->start : 0;
}

uint64_t P2PRangeSet::highest() const {
    const P2PRange* range = lastRange();
    return range != nullptr ? range->end : 0;
}

uint64_t P2PRangeSet::valueCount() const {
    uint64_t total = 0;
    for (int index = m_ranges.next(0); index > 0; index = m_ranges.next(index)) {
        const P2PRange* range = rangeAt(m_ranges, index);
        // The full range's count does not fit: it saturates.
        const uint64_t size = range->end - range->start;
        total += size == UINT64_MAX ? size : size + 1;
    }
    return total;
}

void P2PRangeSet::forEachRange(RangeFn fn, void* context) const {
    for (int index = m_ranges.next(0); index > 0; index = m_ranges.next(index)) {
        const P2PRange* range = rangeAt(m_ranges, index);
        if (fn(range->start, range->end, context) != 1)
            return;
    }
}

void P2PRangeSet::forEachValue(ValueFn fn, void* context) const {
    for (int index = m_ranges.next(0); index > 0; index = m_ranges.next(index)) {
        const P2PRange* range = rangeAt(m_ranges, index);
        for (uint64_t v = range->start;; v++) {
            if (!fn(v, context))
                return;
            if (v == range->end)
                break;
        }
    }
}

void P2PCountedRangeSet::addCounted(uint64_t start, uint64_t end) {
    if (end < start)
        return;
    uint64_t s = start;
    int index = m_ranges.next(0);
    for (;;) {
        while (index > 0 && countedAt(m_ranges, index)->end < s)
            index = m_ranges.next(index);
        if (index <= 0 || countedAt(m_ranges, index)->start > end) {
            insertNew<P2PCountedRange>(m_ranges, index > 0 ? index : 0, 0, s, end, 1u);
            return;
        }
        P2PCountedRange* range = countedAt(m_ranges, index);
        if (s < range->start)
            insertNew<P2PCountedRange>(m_ranges, index, 0, s, range->start - 1, 1u);
        else if (s > range->start) {
            insertNew<P2PCountedRange>(m_ranges, index, 0, range->start, s - 1, range->count);
            range->start = s;
        }
        const uint32_t oldCount = range->count;
        range->count++;
        if (range->end <= end) {
            if (range->end == end)
                return;
            s = range->end + 1;
            index = m_ranges.next(index);
            continue;
        }
        insertNew<P2PCountedRange>(m_ranges, index, 1, end + 1, range->end, oldCount);
        range->end = end;
        return;
    }
}

void P2PCountedRangeSet::addCountedSet(const P2PRangeSet* set) {
    if (set == nullptr)
        return;
    for (int index = set->ranges().next(0); index > 0; index = set->ranges().next(index)) {
        const P2PRange* range = rangeAt(set->ranges(), index);
        addCounted(range->start, range->end);
    }
}

void P2PCountedRangeSet::countsOver(const P2PRangeSet* set, P2PList* out) const {
    if (set == nullptr || out == nullptr)
        return;
    int position = m_ranges.next(0);
    for (int query = set->ranges().next(0); query > 0; query = set->ranges().next(query)) {
        const P2PRange* wanted = rangeAt(set->ranges(), query);
        uint64_t s = wanted->start;
        const uint64_t e = wanted->end;
        bool done = false;
        while (position > 0 && countedAt(m_ranges, position)->end < s)
            position = m_ranges.next(position);
        for (int index = position; index > 0 && !done; index = m_ranges.next(index)) {
            const P2PCountedRange* counted = countedAt(m_ranges, index);
            if (counted->start > e)
                break;
            if (counted->start > s)
                insertNew<P2PCountedRange>(*out, 0, 0, s, counted->start - 1, 0u);
            const uint64_t overlapStart = std::max(s, counted->start);
            const uint64_t overlapEnd = std::min(e, counted->end);
            insertNew<P2PCountedRange>(*out, 0, 0, overlapStart, overlapEnd, counted->count);
            if (overlapEnd == e || overlapEnd == UINT64_MAX) {
                done = true;
                break;
            }
            s = overlapEnd + 1;
            // Never past a counted range that reaches beyond this query:
            // it may count for the next one too.
            if (counted->end <= e)
                position = m_ranges.next(index);
        }
        if (!done)
            insertNew<P2PCountedRange>(*out, 0, 0, s, e, 0u);
    }
}
