// GCList<T>: a list of pointers to collected objects, kept in a traced block.
// Every store goes through the collector's write barrier with the block as
// the container; removed items are just cleared.
#pragma once

#include "memory/GCBase.h"
#include "memory/ListData.h"
#include "memory/ListImpl.h"

namespace TXgc {

template <class T>
struct GCListPolicy {
    using Block = TracedListData<PointerItemTracer>;
    using Stored = void*;
    static constexpr Stored kEmpty = nullptr;
    static constexpr bool kCounted = false;

    static Stored wrap(Block*, T* value) { return const_cast<void*>(static_cast<const void*>(value)); }
    static T* unwrap(Stored item) { return static_cast<T*>(item); }
    static void store(Block* block, Stored* slot, Stored item) {
        GCBase::of(block)->writeBarrier(block, slot, item);
    }
    static void release(Stored* slot) { *slot = nullptr; }
};

template <class T>
class GCList : public ListImpl<T*, GCListPolicy<T>> {
    using Base = ListImpl<T*, GCListPolicy<T>>;

public:
    using Base::Base;
    using Base::lastIndexOf;
    // Called by the owner's exact tracer: marks the block, whose tracer
    // marks the items.
    void traceExact(GCBase* gc) const { this->traceBlock(gc); }
};

}  // namespace TXgc
