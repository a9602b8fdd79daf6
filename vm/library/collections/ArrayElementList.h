// ArrayElementList: the dense part of an Array, a list of tagged words in a
// traced block. It differs from TaggedValueList only in what an empty slot
// holds: the word 0, which is no valid tagged value, so that a slot made by
// growing the list or left by a removal reads as a missing element (a hole)
// and never as the null object.
#pragma once

#include <cstdint>

#include "memory/GCBase.h"
#include "memory/ListData.h"
#include "memory/ListImpl.h"
#include "memory/TaggedSlot.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

// The word of a missing element.
constexpr TaggedValue kArrayHole = 0;

struct ArrayElementListPolicy {
    using Block = TXgc::TracedListData<TXgc::TaggedItemTracer>;
    using Stored = uintptr_t;
    static constexpr Stored kEmpty = kArrayHole;
    static constexpr bool kCounted = true;

    static Stored wrap(Block*, uintptr_t value) { return value; }
    static uintptr_t unwrap(Stored item) { return item; }
    static void store(Block* block, Stored* slot, Stored item) {
        TXgc::taggedWriteBarrier(TXgc::GCBase::of(block), block, slot, item);
    }
    static void release(Stored* slot) { TXgc::taggedRelease(slot, kArrayHole); }
};

class ArrayElementList : public TXgc::ListImpl<uintptr_t, ArrayElementListPolicy> {
    using Base = TXgc::ListImpl<uintptr_t, ArrayElementListPolicy>;

public:
    using Base::reverse;
    // An empty list with room for max(capacity, 4) elements.
    ArrayElementList(TXgc::GC* gc, uint32_t capacity) : Base(gc, capacity) {}
    // Room for max(count, 4) elements, the `count` values stored in order.
    // The block is fresh, zeroed and unreachable from anything the collector
    // has scanned, and nothing here allocates, so marking cannot start part
    // way: outside marking each store's barrier is the store and the count
    // alone, decided once for the whole run.
    ArrayElementList(TXgc::GC* gc, uint32_t count, const TaggedValue* values) : Base(gc, count) {
        TXgc::ListSupport::checkLength(count);
        Block* data = block();
        data->setLength(count);
        uintptr_t* slots = data->items();
        if (TXgc::GCBase::of(data)->isMarking()) {
            for (uint32_t i = 0; i < count; i++)
                ArrayElementListPolicy::store(data, slots + i, values[i]);
            return;
        }
        for (uint32_t i = 0; i < count; i++) {
            slots[i] = values[i];
            TXgc::retainTaggedWord(values[i]);
        }
    }
    // Called by the owner's exact tracer: marks the block, whose tracer
    // marks the referents in slices.
    void traceExact(TXgc::GCBase* gc) const { traceBlock(gc); }
    // The owner is dying: each counted referent loses its count, and the
    // list is left empty, so its own release has nothing left to do. In a
    // sweep (`referentsMayBeFinalized`) a referent may have died first, and
    // the count goes the way a dying holder drops it; outside one (a reap,
    // the usual death of a match array) every referent lives and its count
    // drops at once, without the finalize-bit lookup.
    void releaseFromDyingOwner(bool referentsMayBeFinalized) {
        Block* data = block();
        uintptr_t* items = data->items();
        const uint32_t length = data->length();
        data->setLength(0);
        if (referentsMayBeFinalized) {
            for (uint32_t i = 0; i < length; i++) {
                const uintptr_t word = items[i];
                items[i] = kArrayHole;
                TXgc::GCBase::releaseFromDyingHolder(reinterpret_cast<const void*>(TXgc::countedReferent(word)));
            }
            return;
        }
        for (uint32_t i = 0; i < length; i++) {
            const uintptr_t word = items[i];
            items[i] = kArrayHole;
            TXgc::releaseTaggedWord(word);
        }
    }
};

}  // namespace Nerith
