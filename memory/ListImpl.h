// ListImpl: the growable array behind every VM list. A list is a single
// pointer to a data block (ListData.h) holding the length and the items;
// the members of the family (GCList, RCList, WeakRefList, TaggedValueList,
// UnmanagedPointerList, DataList) differ only in their block kind and in a
// policy that says how an item is stored, released and read back:
//
//   struct Policy {
//       using Block = ...;                       // TracedListData<..> or ListData<..>
//       using Stored = typename Block::Item;     // what a slot holds
//       static constexpr Stored kEmpty;          // what setLength puts into new slots
//       static constexpr bool kCounted;          // releasing an item is more than clearing it
//       static Stored wrap(Block*, T value);     // value -> slot word (may allocate)
//       static T unwrap(Stored item);            // slot word -> value
//       static void store(Block*, Stored* slot, Stored item);  // barriered store
//       static void release(Stored* slot);       // drop the slot's item
//   };
//
// Growth, limits, splicing and block replacement are written once here.
// Indexes are the caller's to keep within the length unless an operation
// says otherwise. A list is never without a block and never shares one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "memory/GCBase.h"
#include "memory/ListData.h"

namespace TXgc {

// The parts of the list family that need no template (ListImpl.cpp).
struct ListSupport {
    static constexpr uint32_t kMaxLength = 0x7FFFFFF;
    static constexpr uint32_t kMaxCapacity = 0x40000000;
    static constexpr uint32_t kMinCapacity = 4;

    // The too-large-object abort of the page heap.
    [[noreturn]] static void abortTooLarge();
    static void checkLength(uint64_t length) {
        if (length > kMaxLength)
            abortTooLarge();
    }
    static void checkCapacity(uint64_t capacity) {
        if (capacity == 0 || capacity > kMaxCapacity)
            abortTooLarge();
    }
    // length + extra, saturating.
    static uint32_t needed(uint32_t length, uint32_t extra) {
        return uint32_t(std::min<uint64_t>(uint64_t(length) + extra, 0xFFFFFFFFu));
    }
    // A quarter above what is needed keeps appends amortised constant
    // without doubling the memory.
    static uint32_t grownCapacity(uint32_t needed);
    // Stores a collected block's pointer into the list's field: through the
    // write barrier when the list lies inside a collected object, else
    // plainly (a list on the stack or in untraced memory).
    static void storeTracedBlock(void** field, void* block);
};

template <class T, class Policy>
class ListImpl {
public:
    using Block = typename Policy::Block;
    using Stored = typename Policy::Stored;

    // Room for max(capacity, 4) items. With `items`, the first `capacity`
    // of them are stored and the length is `capacity`.
    ListImpl(GC* gc, uint32_t capacity, const T* items = nullptr) : m_data(nullptr) {
        const uint32_t roomFor = std::max(capacity, ListSupport::kMinCapacity);
        ListSupport::checkCapacity(roomFor);
        storeBlock(Block::create(gc, roomFor));
        if (items != nullptr)
            fillFresh(items, capacity);
    }
    // Releases every item and frees the block.
    ~ListImpl() {
        Block* data = block();
        releaseBeforeFree(data->length());
        Block::destroy(data);
    }
    ListImpl(const ListImpl&) = delete;
    ListImpl& operator=(const ListImpl&) = delete;

    // ---- Reading ----
    uint32_t length() const { return block()->length(); }
    // Items the current block holds.
    uint32_t capacity() const { return block()->capacity(); }
    T get(uint32_t index) const { return Policy::unwrap(block()->items()[index]); }
    // First index holding the value, or -1.
    int32_t indexOf(T value) const {
        const Block* data = block();
        for (uint32_t i = 0; i < data->length(); i++) {
            if (Policy::unwrap(data->items()[i]) == value)
                return int32_t(i);
        }
        return -1;
    }

    // ---- Changing items ----
    // At or beyond the length the list grows to index + 1; the slots in
    // between hold 0.
    void set(uint32_t index, T value) {
        const Stored item = Policy::wrap(block(), value);
        const uint32_t oldLength = length();
        if (index >= oldLength) {
            ListSupport::checkLength(uint64_t(index) + 1);
            ensureCapacity(index, 1);
            block()->setLength(index + 1);
        }
        Block* data = block();
        Policy::store(data, data->items() + index, item);
    }
    void add(T value) { insert(length(), value, 1); }
    // Appends every item of `other` (which may be this list).
    void addAll(const ListImpl& other) { splice(length(), other.length(), 0, other, 0); }
    // `count` copies of value at index; an index at or beyond the length
    // appends.
    void insert(uint32_t index, T value, uint32_t count = 1) {
        if (count == 0)
            return;
        const Stored item = Policy::wrap(block(), value);
        const uint32_t at = openGap(index, count, 0);
        Block* data = block();
        for (uint32_t i = 0; i < count; i++)
            Policy::store(data, data->items() + at + i, item);
    }
    void insert(uint32_t index, const T* values, uint32_t count) { splice(index, count, 0, values); }
    // Replaces deleteCount items at index by insertCount values.
    void splice(uint32_t index, uint32_t insertCount, uint32_t deleteCount, const T* values) {
        const uint32_t at = openGap(index, insertCount, deleteCount);
        for (uint32_t i = 0; i < insertCount; i++) {
            Block* data = block();
            Policy::store(data, data->items() + at + i, Policy::wrap(data, values[i]));
        }
    }
    // The same with the values source[start .. start + insertCount - 1].
    // The source may be this list only when appending to it.
    void splice(uint32_t index, uint32_t insertCount, uint32_t deleteCount, const ListImpl& source,
                uint32_t start) {
        const uint32_t at = openGap(index, insertCount, deleteCount);
        for (uint32_t i = 0; i < insertCount; i++) {
            Block* data = block();
            Policy::store(data, data->items() + at + i, Policy::wrap(data, source.get(start + i)));
        }
    }
    T removeAt(uint32_t index) {
        Block* data = block();
        const uint32_t oldLength = data->length();
        const T value = Policy::unwrap(data->items()[index]);
        Policy::release(data->items() + index);
        data->moveItems(index, index + 1, oldLength - index - 1);
        data->setLength(oldLength - 1);
        return value;
    }
    T removeLast() { return removeAt(length() - 1); }
    // Releases every item; a block grown beyond the minimum is replaced by
    // a minimal one.
    void clear() {
        Block* data = block();
        if (data->capacity() > ListSupport::kMinCapacity) {
            releaseBeforeFree(data->length());
            data->setLength(0);
            replaceBlock(ListSupport::kMinCapacity, 0);
        } else {
            releaseRange(0, data->length());
            data->setLength(0);
        }
    }

    // ---- Length and capacity ----
    // Shrinking releases the items beyond n; growing shows empty slots.
    void setLength(uint32_t n) {
        const uint32_t oldLength = length();
        if (n < oldLength) {
            releaseRange(n, oldLength);
        } else if (n > oldLength) {
            ListSupport::checkLength(n);
            ensureCapacity(oldLength, n - oldLength);
            std::fill(block()->items() + oldLength, block()->items() + n, Policy::kEmpty);
        }
        block()->setLength(n);
    }
    // Makes room for length + extra items (saturating), growing to a
    // quarter above that when the block is too small.
    void ensureCapacity(uint32_t length, uint32_t extra) {
        const uint32_t needed = ListSupport::needed(length, extra);
        if (capacity() >= needed)
            return;
        replaceBlock(ListSupport::grownCapacity(needed), this->length());
    }
    // Room for at least n items.
    void reserve(uint32_t n) { ensureCapacity(n, 0); }
    // A block for exactly max(n, 4) items; items beyond it are released.
    void setCapacity(uint32_t n) {
        const uint32_t roomFor = std::max(n, ListSupport::kMinCapacity);
        ListSupport::checkCapacity(roomFor);
        if (roomFor == capacity())
            return;
        const uint32_t keep = std::min(length(), roomFor);
        releaseRange(keep, length());
        block()->setLength(keep);
        replaceBlock(roomFor, keep);
    }

    // The block, for collector-facing code (its tracer, its size).
    Block* data() const { return block(); }

protected:
    // Last index holding the value, or -1.
    int32_t lastIndexOf(T value) const {
        const Block* data = block();
        for (uint32_t i = data->length(); i > 0; i--) {
            if (Policy::unwrap(data->items()[i - 1]) == value)
                return int32_t(i - 1);
        }
        return -1;
    }
    // Swapping keeps every count and reference as it is.
    void reverse() { block()->reverseItems(0, length()); }
    // For the owner's exact tracer: the block, whose own tracer marks the
    // items.
    void traceBlock(GCBase* gc) const { gc->markReachable(block()); }

    Block* block() const { return static_cast<Block*>(m_data); }
    // Releases the items [from, to) and leaves the slots empty.
    void releaseRange(uint32_t from, uint32_t to) {
        Stored* items = block()->items();
        for (uint32_t i = from; i < to; i++)
            Policy::release(items + i);
    }

private:
    // Releases the first `length` items of a block that is about to be
    // freed: the slots need no clearing unless the items hold counts.
    void releaseBeforeFree(uint32_t length) {
        if constexpr (Policy::kCounted)
            releaseRange(0, length);
    }
    // Releases deleteCount items at index (clamped to the length), moves the
    // tail so insertCount empty slots start there and sets the new length.
    // Returns where the gap starts.
    uint32_t openGap(uint32_t index, uint32_t insertCount, uint32_t deleteCount) {
        const uint32_t oldLength = length();
        const uint32_t at = std::min(index, oldLength);
        const uint32_t removed = std::min(deleteCount, oldLength - at);
        const uint64_t newLength = uint64_t(oldLength) - removed + insertCount;
        ListSupport::checkLength(newLength);
        if (insertCount > removed)
            ensureCapacity(oldLength, insertCount - removed);
        releaseRange(at, at + removed);
        Block* data = block();
        data->moveItems(at + insertCount, at + removed, oldLength - at - removed);
        data->setLength(uint32_t(newLength));
        return at;
    }
    // splice(0, count, 0, items) for the empty block just made with room for
    // them: there is no gap to open, no tail to move and no growth.
    void fillFresh(const T* items, uint32_t count) {
        ListSupport::checkLength(count);
        block()->setLength(count);
        for (uint32_t i = 0; i < count; i++) {
            Block* data = block();
            Policy::store(data, data->items() + i, Policy::wrap(data, items[i]));
        }
    }
    // Moves the first `keep` items bitwise into a new block for `capacity`
    // items (counts and references move with the bits) and frees the old.
    void replaceBlock(uint32_t capacity, uint32_t keep) {
        ListSupport::checkCapacity(capacity);
        Block* old = block();
        Block* fresh = Block::create(old->gc(), capacity);
        std::memcpy(static_cast<void*>(fresh->items()), old->items(), size_t(keep) * sizeof(Stored));
        fresh->setLength(keep);
        storeBlock(fresh);
        Block::destroy(old);
    }
    void storeBlock(Block* fresh) {
        if constexpr (Block::kTraced)
            ListSupport::storeTracedBlock(&m_data, fresh);
        else
            m_data = fresh;
    }

    void* m_data;
};

}  // namespace TXgc
