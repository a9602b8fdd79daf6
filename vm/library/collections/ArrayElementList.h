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
    using Base::Base;
    using Base::reverse;
    // Called by the owner's exact tracer: marks the block, whose tracer
    // marks the referents in slices.
    void traceExact(TXgc::GCBase* gc) const { traceBlock(gc); }
    // The owner is dying: each counted referent loses its count the way a
    // dying holder drops it (the referent may have died in the same sweep),
    // and every slot is left a hole, so the list's own release has nothing
    // left to do.
    void releaseFromDyingOwner() {
        Block* data = block();
        uintptr_t* items = data->items();
        for (uint32_t i = 0; i < data->length(); i++) {
            const uintptr_t word = items[i];
            items[i] = kArrayHole;
            TXgc::GCBase::releaseFromDyingHolder(reinterpret_cast<const void*>(TXgc::countedReferent(word)));
        }
    }
};

}  // namespace Nerith
