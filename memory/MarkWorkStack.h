// A stack of marking work (object addresses and multi-word items, see
// GCMarking.cpp) in a chain of one-page segments from the GCHeap. The
// collector has two: the mark stack and the barrier stack.
//
// Only the first segment is guaranteed; later ones may fail, and a failed
// push is the caller's cue to set the collector's overflow flag. An item
// never spans two segments, so a walk from the top down can always tell item
// boundaries apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TXgc {

class GCHeap;

class MarkWorkStack {
public:
    // Words of a segment page: the saved top and the older-segment link,
    // then the items.
    static constexpr size_t kSegmentItems = 4096 / sizeof(uintptr_t) - 2;

    MarkWorkStack() = default;
    MarkWorkStack(const MarkWorkStack&) = delete;
    MarkWorkStack& operator=(const MarkWorkStack&) = delete;

    // Takes the first segment (which must succeed). `filler` is written over
    // erased items: an address that is always a harmless live object.
    void init(GCHeap* heap, uintptr_t filler);
    void setFiller(uintptr_t filler) { m_filler = filler; }
    // Returns every segment to the heap.
    void destroy();

    // Pushes the words of one item (1 to 4 words, the last one on top); all
    // of them or none. False when no segment could be had.
    bool push(uintptr_t word) { return push(&word, 1); }
    bool push(const uintptr_t* words, size_t count);

    bool isEmpty() const { return m_top == m_base && m_olderItems == 0; }
    size_t count() const { return size_t(m_top - m_base) + m_olderItems; }
    uintptr_t pop();
    uintptr_t peek() const;
    // The address of the top word (valid until it is popped), so an item's
    // position can be remembered and erased later.
    uintptr_t* topAddress() const { return m_top - 1; }
    // Empties the stack, keeping one segment.
    void clear();

    // Overwrites `count` words starting at `word` with the filler.
    void erase(uintptr_t* word, size_t count);
    // Calls fn(uintptr_t* firstWordOfItem, size_t words) for every item from
    // the top down; stops when fn returns false.
    template <class Fn>
    void forEachItemFromTop(Fn&& fn);

    // Segments below the current one, all of them full.
    size_t fullSegmentsBelowTop() const { return m_olderSegments; }
    // Moves this stack's oldest full segment under the bottom of `to`.
    bool moveOldestSegmentTo(MarkWorkStack& to);
    // Moves every item to `to`: full segments are relinked, the rest moves
    // word by word. Returns the words that did not fit (dropped) through
    // onDropped(word).
    template <class Fn>
    void moveAllTo(MarkWorkStack& to, Fn&& onDropped);

    // Test seam: at most this many segments may exist (0: no limit), so tests
    // can exercise overflow recovery without exhausting the heap.
    void setSegmentLimitForTesting(size_t segments) { m_segmentLimit = segments; }

    // Words of a multi-word item, given its top word (see the item table in
    // GCMarking.cpp): the top word's low two bits are 2 and its value tells
    // the kind.
    static size_t itemWords(uintptr_t topWord);

private:
    struct Segment {
        uintptr_t* savedTop;
        Segment* older;
        uintptr_t items[kSegmentItems];
    };
    static_assert(sizeof(Segment) == 4096);

    bool pushSegment();
    void popSegment();
    Segment* takeSegment();
    void releaseSegment(Segment* segment);
    Segment* oldestSegment() const;

    GCHeap* m_heap = nullptr;
    Segment* m_current = nullptr;
    Segment* m_spare = nullptr;
    uintptr_t* m_base = nullptr;
    uintptr_t* m_top = nullptr;
    uintptr_t* m_limit = nullptr;
    size_t m_olderItems = 0;
    size_t m_olderSegments = 0;
    size_t m_segments = 0;  // including the spare
    size_t m_segmentLimit = 0;
    uintptr_t m_filler = 0;
};

template <class Fn>
void MarkWorkStack::forEachItemFromTop(Fn&& fn) {
    for (Segment* s = m_current; s != nullptr; s = s->older) {
        uintptr_t* top = s == m_current ? m_top : s->savedTop;
        while (top > s->items) {
            const size_t words = itemWords(top[-1]);
            top -= words;
            if (!fn(top, words))
                return;
        }
    }
}

template <class Fn>
void MarkWorkStack::moveAllTo(MarkWorkStack& to, Fn&& onDropped) {
    while (m_olderSegments > 0)
        if (!moveOldestSegmentTo(to))
            break;
    while (!isEmpty()) {
        const uintptr_t word = pop();
        if (!to.push(word))
            onDropped(word);
    }
}

}  // namespace TXgc
