#include "memory/GCPointerHashtable.h"

#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"

namespace TXgc {

namespace {

// Addresses are 8-aligned: dropping the zero bits spreads neighbours over
// neighbouring slots.
size_t homeSlot(uintptr_t key, size_t capacity) {
    return ((key >> 3) | (key << (sizeof(uintptr_t) * 8 - 3))) & (capacity - 1);
}

}  // namespace

GCPointerHashtable::GCPointerHashtable()
    : m_entries(static_cast<Entry*>(systemMalloc(kInitialCapacity * sizeof(Entry), kSystemMallocZero))),
      m_capacity(kInitialCapacity) {}

GCPointerHashtable::~GCPointerHashtable() {
    systemFree(m_entries);
}

size_t GCPointerHashtable::findSlot(uintptr_t key, const Entry* entries, size_t capacity) {
    const size_t mask = capacity - 1;
    size_t slot = homeSlot(key, capacity);
    size_t step = 1;
    while (entries[slot].key != key && entries[slot].key != kEmptyKey) {
        slot = (slot + step) & mask;
        step++;
    }
    return slot;
}

void* GCPointerHashtable::get(const void* key) const {
    const Entry& entry = m_entries[findSlot(uintptr_t(key), m_entries, m_capacity)];
    return entry.key == kEmptyKey ? nullptr : reinterpret_cast<void*>(entry.value);
}

void GCPointerHashtable::put(const void* key, void* value) {
    const uintptr_t k = uintptr_t(key);
    const size_t mask = m_capacity - 1;
    size_t slot = homeSlot(k, m_capacity);
    size_t step = 1;
    size_t firstRemoved = m_capacity;
    while (m_entries[slot].key != k && m_entries[slot].key != kEmptyKey) {
        if (m_entries[slot].key == kRemovedKey && firstRemoved == m_capacity)
            firstRemoved = slot;
        slot = (slot + step) & mask;
        step++;
    }
    if (m_entries[slot].key == k) {
        m_entries[slot].value = uintptr_t(value);
        return;
    }
    if (firstRemoved != m_capacity) {
        m_entries[firstRemoved] = Entry{uintptr_t(value), k};
        m_removed--;
        return;
    }
    if (m_used * 4 >= m_capacity * 3) {
        rehash(false);
        slot = findSlot(k, m_entries, m_capacity);
    }
    m_entries[slot] = Entry{uintptr_t(value), k};
    m_used++;
}

void* GCPointerHashtable::remove(const void* key, bool allowShrink) {
    const size_t slot = findSlot(uintptr_t(key), m_entries, m_capacity);
    if (m_entries[slot].key == kEmptyKey)
        return nullptr;
    void* value = reinterpret_cast<void*>(m_entries[slot].value);
    removeAt(slot);
    if (allowShrink)
        shrinkIfSparse();
    return value;
}

void GCPointerHashtable::shrinkIfSparse() {
    if (liveCount() * 5 < m_capacity)
        rehash(true);
}

const void* GCPointerHashtable::keyAt(size_t slot) const {
    const uintptr_t key = m_entries[slot].key;
    return key > kRemovedKey ? reinterpret_cast<const void*>(key) : nullptr;
}

void* GCPointerHashtable::valueAt(size_t slot) const {
    return reinterpret_cast<void*>(m_entries[slot].value);
}

void GCPointerHashtable::removeAt(size_t slot) {
    m_entries[slot] = Entry{0, kRemovedKey};
    m_removed++;
}

bool GCPointerHashtable::rehash(bool mayFail) {
    // An optional resize is not worth memory the aborting heap cannot give.
    if (mayFail && GCHeap::instance() != nullptr && GCHeap::instance()->status() == memoryStatusAbort)
        return false;
    const size_t live = liveCount();
    size_t capacity = m_capacity;
    if (capacity < live * 2) {
        capacity *= 2;
    } else if (live * 5 < capacity && capacity > kInitialCapacity) {
        capacity /= 2;
    }
    Entry* entries = static_cast<Entry*>(
        systemMalloc(capacity * sizeof(Entry), kSystemMallocZero | (mayFail ? kSystemMallocCanFail : 0)));
    if (entries == nullptr)
        return false;
    for (size_t i = 0; i < m_capacity; i++) {
        if (m_entries[i].key > kRemovedKey)
            entries[findSlot(m_entries[i].key, entries, capacity)] = m_entries[i];
    }
    systemFree(m_entries);
    m_entries = entries;
    m_capacity = capacity;
    m_used = live;
    m_removed = 0;
    return true;
}

}  // namespace TXgc
