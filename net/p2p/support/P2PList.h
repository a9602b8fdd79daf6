// P2PList: the engine's ordered collection (queues of chunks and messages,
// lists of peers, addresses and ranges). A doubly linked list whose links
// are slot indices into one array: an element is named by a small index
// that stays valid while it is in the list, and no element costs an
// allocation of its own.
//
// Slot 0 heads the ring of elements, slot 1 the ring of free slots, which
// is first in, first out: a freed index comes back only after every other
// free slot, so a stale index rarely names a new element.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class P2PList : public P2PObject {
public:
    // A null function stands for one that does nothing.
    P2PList(P2PRetainFn retainFn, P2PReleaseFn releaseFn);
    ~P2PList() override;

    // The new element's index, or −1 (an index that is neither 0 nor an
    // element's, or no room). `after` 1 links after `index`, 0 before it.
    virtual int insert(P2PObject* object, int index, int after);
    // 1, or 0 for index 0 or an index that names no element. The release
    // function runs once the slot is free again.
    virtual int remove(int index);

    int append(P2PObject* object) { return insert(object, 0, 0); }
    int prepend(P2PObject* object) { return insert(object, 0, 1); }
    int insertAfter(P2PObject* object, int index) { return insert(object, index, 1); }
    int insertBefore(P2PObject* object, int index) { return insert(object, index, 0); }
    int removeFirst() { return remove(next(0)); }
    int removeLast() { return remove(previous(0)); }
    void removeAll();
    // Appends every element of `other` in order; 0 at a failed insertion.
    int appendAll(const P2PList* other);

    int count() const { return m_count; }
    P2PObject* first() const { return objectAt(next(0)); }
    P2PObject* last() const { return objectAt(previous(0)); }
    // Null for an index that names no element.
    P2PObject* objectAt(int index) const;
    // The neighbouring index, 0 at the head, −1 for an index out of range
    // or free. next(0) is the first element, previous(0) the last.
    int next(int index) const;
    int previous(int index) const;
    int indexOf(const P2PObject* object) const;
    // 0 or the index of an element.
    bool isValidIndex(int index) const;

    // Moves the head after the element: the elements that followed it come
    // first, the cyclic order kept.
    int makeLast(int index);
    int moveToFront(int index);
    int moveToBack(int index);

private:
    struct Slot {
        int32_t next;
        int32_t prev;
        P2PObject* object;
        uint8_t flags;  // kFree
    };
    static constexpr uint8_t kFree = 1;
    static constexpr int kInlineSlots = 4;

    bool isElement(int index) const {
        return index >= 2 && index < m_used && !(m_slots[index].flags & kFree);
    }
    void unlink(int index);
    void linkAfter(int index, int anchor);
    void initFreeSlots();
    bool reserve(int elements);
    int takeFreeSlot();

    int32_t m_capacity = kInlineSlots;
    int32_t m_used = 2;
    int32_t m_count = 0;
    P2PRetainFn m_retain;
    P2PReleaseFn m_release;
    Slot* m_slots;
    Slot m_inline[kInlineSlots];
};

// A list that takes over the creator's reference: adopt appends without
// retaining; removal releases as usual.
class P2PAdoptingList : public P2PList {
public:
    P2PAdoptingList() : P2PList(nullptr, release) {}
    // Null is ignored; returns the object.
    P2PObject* adopt(P2PObject* object);
};

// A list that keeps the sum of its elements' weights (queues whose byte
// total matters).
class P2PWeightedList : public P2PList {
public:
    using WeightFn = int32_t (*)(P2PObject*);
    P2PWeightedList(WeightFn weightFn, P2PRetainFn retainFn, P2PReleaseFn releaseFn)
        : P2PList(retainFn, releaseFn), m_weight(weightFn) {}
    ~P2PWeightedList() override { removeAll(); }

    int insert(P2PObject* object, int index, int after) override;
    int remove(int index) override;
    int32_t totalWeight() const { return m_totalWeight; }

private:
    WeightFn m_weight;
    int32_t m_totalWeight = 0;
};
