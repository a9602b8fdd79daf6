// TaggedSlot: a tagged-word field of a collected object (or of a holder that
// is itself a root). Every assignment is the value write barrier: object,
// string and namespace words hold a counted reference to their object, and a
// word that refers to any collected object (those three or a double box)
// needs the incremental barrier while the collector is marking.
//
// The free functions are the same barrier for code that stores into a word
// it does not wrap in a TaggedSlot (the tagged-value list, the VM's slot
// arrays).
#pragma once

#include <cstdint>

#include "memory/GCBase.h"
#include "memory/RCObject.h"
#include "memory/TaggedWord.h"

namespace TXgc {

// Counts one reference to the object a counted-kind word names.
inline void retainTaggedWord(uintptr_t word) {
    if (const uintptr_t object = countedReferent(word))
        reinterpret_cast<RCObject*>(object)->incrementRef();
}

// Drops that reference again (at zero the object waits in the zero-count
// table for the next reap).
inline void releaseTaggedWord(uintptr_t word) {
    if (const uintptr_t object = countedReferent(word))
        reinterpret_cast<RCObject*>(object)->decrementRef();
}

// Stores `value` into `slot`, a field of `container` (a collected object of
// `gc`).
inline void taggedWriteBarrier(GCBase* gc, const void* container, uintptr_t* slot, uintptr_t value) {
    if (collectedReferent(value) != 0 && gc->isMarking())
        gc->regreyContainerOf(container);
    releaseTaggedWord(*slot);
    *slot = value;
    retainTaggedWord(value);
}

// The same for a container given by its start address and a slot that holds
// nothing yet: while marking, the container's own colour decides, without a
// search for the object around the slot.
inline void taggedWriteBarrierInitAtStart(GCBase* gc, const void* start, uintptr_t* slot, uintptr_t value) {
    if (collectedReferent(value) != 0)
        gc->writeBarrier(start, slot, reinterpret_cast<const void*>(value));
    else
        *slot = value;
    retainTaggedWord(value);
}

// The same for a slot that may hold a value.
inline void taggedWriteBarrierAtStart(GCBase* gc, const void* start, uintptr_t* slot, uintptr_t value) {
    releaseTaggedWord(*slot);
    taggedWriteBarrierInitAtStart(gc, start, slot, value);
}

// A slot that holds nothing yet, of a container given by any address
// inside it.
inline void taggedWriteBarrierInit(GCBase* gc, const void* container, uintptr_t* slot, uintptr_t value) {
    if (collectedReferent(value) != 0 && gc->isMarking())
        gc->regreyContainerOf(container);
    *slot = value;
    retainTaggedWord(value);
}

// Releases the slot's value and leaves `empty` (a word without a referent)
// in its place; no barrier is needed for that store.
inline void taggedRelease(uintptr_t* slot, uintptr_t empty) {
    releaseTaggedWord(*slot);
    *slot = empty;
}

class TaggedSlot {
public:
    TaggedSlot() : m_word(0) {}
    // A field under construction belongs to a fresh object, which the
    // collector has not scanned yet: only the count is needed.
    explicit TaggedSlot(uintptr_t value) : m_word(value) { retainTaggedWord(value); }
    TaggedSlot(const TaggedSlot& other) : TaggedSlot(other.m_word) {}
    // The holder is dying: drop the count, no barrier.
    ~TaggedSlot() {
        GCBase::releaseFromDyingHolder(reinterpret_cast<const void*>(countedReferent(m_word)));
        m_word = 0;
    }

    TaggedSlot& operator=(uintptr_t value) {
        set(value);
        return *this;
    }
    TaggedSlot& operator=(const TaggedSlot& other) {
        set(other.m_word);
        return *this;
    }

    // The store when the container's address is at hand.
    void set(const void* container, uintptr_t value) {
        taggedWriteBarrier(GCBase::of(container), container, &m_word, value);
    }
    // The store that finds the container from the field's address; the
    // collector comes from the new value, so a value without a referent
    // needs no barrier.
    void set(uintptr_t value) {
        if (const uintptr_t referent = collectedReferent(value)) {
            GCBase* gc = GCBase::of(reinterpret_cast<const void*>(referent));
            if (gc->isMarking())
                gc->regreyContainerOf(&m_word);
        }
        releaseTaggedWord(m_word);
        m_word = value;
        retainTaggedWord(value);
    }

    uintptr_t value() const { return m_word; }
    operator uintptr_t() const { return m_word; }

private:
    uintptr_t m_word;
};

}  // namespace TXgc
