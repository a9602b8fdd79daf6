// GCPointerHashtable: an open-addressing map from pointer to pointer, used as
// the collector's weak-reference table (referent -> GCWeakRef).
//
// Its entries live in systemMalloc memory, which the collector does not scan:
// neither keys nor values are kept alive by the table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TXgc {

class GCPointerHashtable {
public:
    static constexpr size_t kInitialCapacity = 16;

    GCPointerHashtable();  // capacity 16
    ~GCPointerHashtable();
    GCPointerHashtable(const GCPointerHashtable&) = delete;
    GCPointerHashtable& operator=(const GCPointerHashtable&) = delete;

    // The value for key, or null. key must not be null.
    void* get(const void* key) const;
    // Inserts or replaces. A removed slot met on the probe is reused; the
    // table grows before it would pass three quarters full.
    void put(const void* key, void* value);
    // Removes key and returns its value (null when absent). With allowShrink
    // the table is resized when live entries * 5 fall below the capacity.
    void* remove(const void* key, bool allowShrink);

    // Resizes when the live entries are few enough (after a bulk removal).
    void shrinkIfSparse();

    // ---- Walking (the collector's weak-reference finalization) ----
    // Slots 0 .. capacity() - 1; keyAt is null for empty and removed slots.
    size_t capacity() const { return m_capacity; }
    const void* keyAt(size_t slot) const;
    void* valueAt(size_t slot) const;
    // Removes the entry in a live slot without resizing, so a walk can go on.
    void removeAt(size_t slot);

    // ---- State ----
    size_t liveCount() const { return m_used - m_removed; }
    size_t usedSlots() const { return m_used; }  // live plus removed
    size_t removedSlots() const { return m_removed; }

private:
    // Key words 0 and 1 mark empty and removed slots.
    static constexpr uintptr_t kEmptyKey = 0;
    static constexpr uintptr_t kRemovedKey = 1;
    struct Entry {
        uintptr_t value;
        uintptr_t key;
    };

    // The slot holding key, or the first empty slot of its probe sequence.
    static size_t findSlot(uintptr_t key, const Entry* entries, size_t capacity);
    // New capacity from the live count: grows when below twice the live
    // entries, shrinks when live * 5 is below it. Rebuilds the array without
    // removed slots. Returns false (table unchanged) when mayFail and the
    // memory cannot be had, or the heap is aborting.
    bool rehash(bool mayFail);

    Entry* m_entries;
    size_t m_capacity;
    size_t m_used = 0;
    size_t m_removed = 0;
};

}  // namespace TXgc
