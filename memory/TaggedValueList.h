// TaggedValueList: a list of tagged words in a traced block. Stores are the
// value write barrier (counted kinds hold a reference); a released slot
// shows the null object, and new slots made by setLength do too.
#pragma once

#include <cstdint>

#include "memory/GCBase.h"
#include "memory/ListData.h"
#include "memory/ListImpl.h"
#include "memory/TaggedSlot.h"
#include "memory/TaggedWord.h"

namespace TXgc {

struct TaggedValueListPolicy {
    using Block = TracedListData<TaggedItemTracer>;
    using Stored = uintptr_t;
    static constexpr Stored kEmpty = kNullObjectWord;
    static constexpr bool kCounted = true;

    static Stored wrap(Block*, uintptr_t value) { return value; }
    static uintptr_t unwrap(Stored item) { return item; }
    static void store(Block* block, Stored* slot, Stored item) {
        taggedWriteBarrier(GCBase::of(block), block, slot, item);
    }
    static void release(Stored* slot) { taggedRelease(slot, kNullObjectWord); }
};

class TaggedValueList : public ListImpl<uintptr_t, TaggedValueListPolicy> {
    using Base = ListImpl<uintptr_t, TaggedValueListPolicy>;

public:
    using Base::Base;
    using Base::reverse;
    // Called by the owner's exact tracer: marks the block, whose tracer
    // marks the referents.
    void traceExact(GCBase* gc) const { traceBlock(gc); }
};

}  // namespace TXgc
