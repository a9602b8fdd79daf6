// The two kinds of data block behind the VM's lists. A list is one pointer to
// its block; the block holds the length and the items, and its capacity
// follows from the size the allocator actually gave it (no capacity word, so
// a size class's slack is used).
//
//   TracedListData  collected, exactly traced: for items the collector must
//                   see (collected pointers, tagged words). Traced in slices
//                   so a long list does not stall incremental marking.
//   ListData        from the FixedAllocHeap, invisible to the marker: for
//                   numbers and untraced pointers. Its size is charged to the
//                   owning collector as dependent memory.
//
// Both offer the same operations, so ListImpl is written once for either.
// Slots at and beyond the length hold no value (0, or a word without a
// referent), which is what the barriered stores expect to replace.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "memory/GCBase.h"
#include "memory/GCObject.h"

namespace TXgc {

// The allocation halves that need no template (ListData.cpp).
struct ListBlockMemory {
    // Items a tracer marks per call, so marking can interleave other work.
    static constexpr size_t kTraceSlice = 500;

    // Zeroed, pointer-holding, exactly traced collected memory.
    static void* allocTraced(GC* gc, size_t bytes);
    static void freeTraced(void* block) { GCBase::freeObject(block); }
    // Zeroed FixedAllocHeap memory, charged to gc (dependent memory kind 1).
    static void* allocUntraced(GC* gc, size_t bytes);
    static void freeUntraced(GC* gc, void* block);
    static size_t untracedUsableSize(const void* block);
};

// How the items of a traced block are marked.
struct PointerItemTracer {
    using Item = void*;
    static void mark(GCBase* gc, void* item) {
        if (item != nullptr)
            gc->markReachable(item);
    }
};

struct TaggedItemTracer {
    using Item = uintptr_t;
    static void mark(GCBase* gc, uintptr_t item) { gc->markTaggedValue(item); }
};

template <class Tracer>
class TracedListData final : public GCObject {
public:
    using Item = typename Tracer::Item;
    static constexpr bool kTraced = true;
    // The collector's pointer moves work in words.
    static_assert(sizeof(Item) == sizeof(void*));

    static TracedListData* create(GC* gc, uint32_t capacity) {
        void* memory = ListBlockMemory::allocTraced(gc, itemsOffset() + size_t(capacity) * sizeof(Item));
        return ::new (memory) TracedListData();
    }
    static void destroy(TracedListData* block) { ListBlockMemory::freeTraced(block); }

    GC* gc() const { return GCBase::gcOf(this); }
    uint32_t length() const { return m_length; }
    void setLength(uint32_t length) { m_length = length; }
    uint32_t capacity() const { return uint32_t((GCBase::itemSize(this) - itemsOffset()) / sizeof(Item)); }
    Item* items() { return reinterpret_cast<Item*>(reinterpret_cast<char*>(this) + itemsOffset()); }
    const Item* items() const {
        return reinterpret_cast<const Item*>(reinterpret_cast<const char*>(this) + itemsOffset());
    }

    // Moves `count` items from index `from` to index `to`, zeroing the slots
    // the move leaves behind; the collector re-scans the block if marking
    // could otherwise miss a moved item.
    void moveItems(uint32_t to, uint32_t from, uint32_t count) {
        if (count != 0 && to != from)
            GCBase::of(this)->movePointers(this, offsetOf(to), offsetOf(from), count, true);
    }
    void reverseItems(uint32_t from, uint32_t count) {
        if (count > 1)
            GCBase::of(this)->reversePointers(this, offsetOf(from), count);
    }

    // Cursor n marks items 500n .. 500n + 499 (as far as the length goes)
    // and answers whether items remain after them.
    bool traceExact(GCBase* gc, size_t cursor) override {
        const size_t begin = cursor * ListBlockMemory::kTraceSlice;
        if (begin >= m_length)
            return false;
        const size_t end = std::min<size_t>(begin + ListBlockMemory::kTraceSlice, m_length);
        const Item* slots = items();
        for (size_t i = begin; i < end; i++)
            Tracer::mark(gc, slots[i]);
        return end < m_length;
    }

private:
    TracedListData() = default;
    static constexpr size_t itemsOffset() { return sizeof(TracedListData); }
    static constexpr size_t offsetOf(uint32_t index) { return itemsOffset() + size_t(index) * sizeof(Item); }

    uint32_t m_length = 0;
};

template <class T>
class ListData {
public:
    using Item = T;
    static constexpr bool kTraced = false;

    static ListData* create(GC* gc, uint32_t capacity) {
        void* memory = ListBlockMemory::allocUntraced(gc, itemsOffset() + size_t(capacity) * sizeof(T));
        return ::new (memory) ListData(gc);
    }
    static void destroy(ListData* block) { ListBlockMemory::freeUntraced(block->m_gc, block); }

    GC* gc() const { return m_gc; }
    uint32_t length() const { return m_length; }
    void setLength(uint32_t length) { m_length = length; }
    uint32_t capacity() const {
        return uint32_t((ListBlockMemory::untracedUsableSize(this) - itemsOffset()) / sizeof(T));
    }
    T* items() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + itemsOffset()); }
    const T* items() const {
        return reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + itemsOffset());
    }

    void moveItems(uint32_t to, uint32_t from, uint32_t count) {
        if (count == 0 || to == from)
            return;
        T* slots = items();
        std::memmove(slots + to, slots + from, size_t(count) * sizeof(T));
        // Clear what the move uncovered, as the traced kind does.
        const uint32_t vacatedBegin = to > from ? from : std::max(from, to + count);
        const uint32_t vacatedEnd = to > from ? std::min(to, from + count) : from + count;
        std::fill(slots + vacatedBegin, slots + vacatedEnd, T());
    }
    void reverseItems(uint32_t from, uint32_t count) { std::reverse(items() + from, items() + from + count); }

private:
    explicit ListData(GC* gc) : m_gc(gc) {}
    static constexpr size_t itemsOffset() { return sizeof(ListData); }

    uint32_t m_length = 0;
    GC* m_gc;  // whose dependent memory includes this block
};

}  // namespace TXgc
