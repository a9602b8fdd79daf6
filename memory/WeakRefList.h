// WeakRefList<T>: a list of weak references in a traced block. A slot holds
// the referent's GCWeakRef (null stays null), so the list keeps the weak
// references alive but not their referents; reading gives the referent, or
// null once it has been collected.
#pragma once

#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "memory/ListData.h"
#include "memory/ListImpl.h"

namespace TXgc {

template <class T>
struct WeakRefListPolicy {
    using Block = TracedListData<PointerItemTracer>;
    using Stored = void*;
    static constexpr Stored kEmpty = nullptr;
    static constexpr bool kCounted = false;

    static Stored wrap(Block* block, T* value) {
        return value == nullptr ? nullptr : GCBase::of(block)->getWeakRef(value);
    }
    static T* unwrap(Stored item) {
        return item == nullptr ? nullptr : static_cast<T*>(static_cast<GCWeakRef*>(item)->get());
    }
    static void store(Block* block, Stored* slot, Stored item) {
        GCBase::of(block)->writeBarrier(block, slot, item);
    }
    static void release(Stored* slot) { *slot = nullptr; }
};

template <class T>
class WeakRefList : public ListImpl<T*, WeakRefListPolicy<T>> {
    using Base = ListImpl<T*, WeakRefListPolicy<T>>;
    using Block = typename Base::Block;

public:
    using Base::Base;

    // Drops every entry whose referent has been collected, keeping the order
    // of the rest; returns how many were dropped.
    uint32_t removeCollected() {
        Block* data = this->block();
        void** items = data->items();
        const uint32_t oldLength = data->length();
        uint32_t kept = 0;
        uint32_t i = 0;
        while (i < oldLength) {
            if (isCollected(items[i])) {
                i++;
                continue;
            }
            const uint32_t runStart = i;
            while (i < oldLength && !isCollected(items[i]))
                i++;
            // Runs move through the collector, which re-scans the block when
            // marking could miss a moved reference.
            data->moveItems(kept, runStart, i - runStart);
            kept += i - runStart;
        }
        for (uint32_t j = kept; j < oldLength; j++)
            items[j] = nullptr;
        data->setLength(kept);
        return oldLength - kept;
    }

    // Called by the owner's exact tracer: marks the block, whose tracer
    // marks the weak references (not their referents).
    void traceExact(GCBase* gc) const { this->traceBlock(gc); }

private:
    static bool isCollected(void* item) { return item != nullptr && static_cast<GCWeakRef*>(item)->isNull(); }
};

}  // namespace TXgc
