// RCList<T>: a list of counted references to reference-counted objects (T
// derives from RCObject), kept in a traced block. A store is a counted store
// with the block as the container; removing an item drops its count.
#pragma once

#include "memory/GCBase.h"
#include "memory/ListData.h"
#include "memory/ListImpl.h"
#include "memory/RCObject.h"

namespace TXgc {

template <class T>
struct RCListPolicy {
    using Block = TracedListData<PointerItemTracer>;
    using Stored = void*;
    static constexpr Stored kEmpty = nullptr;
    static constexpr bool kCounted = true;

    static Stored wrap(Block*, T* value) { return static_cast<RCObject*>(value); }
    static T* unwrap(Stored item) { return static_cast<T*>(static_cast<RCObject*>(item)); }
    static void store(Block* block, Stored* slot, Stored item) {
        GCBase::of(block)->writeBarrierRC(block, slot, item);
    }
    static void release(Stored* slot) { GCBase::clearRCField(slot); }
};

template <class T>
class RCList : public ListImpl<T*, RCListPolicy<T>> {
    using Base = ListImpl<T*, RCListPolicy<T>>;

public:
    using Base::Base;
    // Called by the owner's exact tracer: marks the block, whose tracer
    // marks the items.
    void traceExact(GCBase* gc) const { this->traceBlock(gc); }
};

}  // namespace TXgc
