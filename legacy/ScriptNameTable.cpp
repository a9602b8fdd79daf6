#include "legacy/ScriptNameTable.h"

#include <bit>

#include "legacy/NameTwin.h"
#include "memory/GCBase.h"
#include "memory/RCObject.h"
#include "player/util/ImplementationLimit.h"

namespace {

// A bucket array beyond this many entries exceeds the 32-bit counts.
constexpr uint32_t kNameTableMaxCapacity = 1u << 30;

bool isLiveKey(uintptr_t key) {
    return key > ScriptNameTable::kDeletedKey;
}

}  // namespace

void ScriptNameTable::init(const void* holder, uint32_t capacity, bool countsValues) {
    m_countsValues = countsValues;
    allocateBuckets(TXgc::GCBase::of(holder), capacity);
}

void ScriptNameTable::allocateBuckets(TXgc::GCBase* gc, uint32_t capacity) {
    if (capacity > kNameTableMaxCapacity)
        abortImplementationLimit();
    capacity = std::bit_ceil(capacity < 2 ? 2u : capacity);
    auto* buckets =
        static_cast<Entry*>(gc->alloc(sizeof(Entry) * capacity, TXgc::gcFlagZero | TXgc::gcFlagHasPointers));
    m_buckets = buckets;
    m_capacity = capacity;
    m_count = 0;
    m_deleted = 0;
}

void ScriptNameTable::destroy() {
    if (m_countsValues && m_buckets.get() != nullptr) {
        for (uint32_t i = 0; i < m_capacity; i++) {
            if (isLiveKey(m_buckets[i].key))
                TXgc::GCBase::releaseFromDyingHolder(m_buckets[i].value);
        }
    }
    m_count = 0;
}

ScriptNameTable::Entry* ScriptNameTable::find(StringRep16* key, bool caseSensitive) const {
    StringRep16* twin = nameTwinOf(key);
    const uint32_t mask = m_capacity - 1;
    uint32_t index = uint32_t(reinterpret_cast<uintptr_t>(twin) >> 3) & mask;
    Entry* buckets = m_buckets;
    for (uint32_t step = 7;; step++) {
        Entry* entry = &buckets[index];
        const uintptr_t k = entry->key;
        if (k == kEmptyKey || k == reinterpret_cast<uintptr_t>(key))
            return entry;
        if (!caseSensitive && isLiveKey(k) && nameTwinOf(reinterpret_cast<StringRep16*>(k)) == twin)
            return entry;
        index = (index + step) & mask;
    }
}

int ScriptNameTable::get(StringRep16* key, void** out, bool caseSensitive) const {
    const Entry* entry = find(key, caseSensitive);
    if (entry->key == kEmptyKey)
        return 0;
    *out = entry->value;
    return 1;
}

int ScriptNameTable::insert(StringRep16* key, void* value, bool caseSensitive) {
    if (uint64_t(m_count) * 5 + 5 >= uint64_t(m_capacity) * 4)
        rehash();
    Entry* entry = find(key, caseSensitive);
    if (entry->key == kEmptyKey) {
        m_count++;
        storeKey(entry, reinterpret_cast<uintptr_t>(key));
    }
    storeValue(entry, value);
    return 1;
}

int ScriptNameTable::remove(StringRep16* key, bool caseSensitive) {
    Entry* entry = find(key, caseSensitive);
    if (entry->key == kEmptyKey)
        return 0;
    storeValue(entry, nullptr);
    entry->key = kDeletedKey;
    m_deleted++;
    return 1;
}

void ScriptNameTable::rehash() {
    Entry* old = m_buckets;
    const uint32_t oldCapacity = m_capacity;
    // Live entries keep their counts: only the array changes.
    const bool counts = m_countsValues;
    allocateBuckets(TXgc::GCBase::of(old), m_deleted < 5 ? oldCapacity * 2 : oldCapacity);
    m_countsValues = false;
    for (uint32_t i = 0; i < oldCapacity; i++) {
        if (isLiveKey(old[i].key))
            insert(reinterpret_cast<StringRep16*>(old[i].key), old[i].value, true);
    }
    m_countsValues = counts;
    TXgc::GCBase::freeObject(old);
}

void ScriptNameTable::storeKey(Entry* entry, uintptr_t key) {
    TXgc::GCBase::of(m_buckets)->writeBarrier(m_buckets, &entry->key, reinterpret_cast<void*>(key));
}

void ScriptNameTable::storeValue(Entry* entry, void* value) {
    if (m_countsValues) {
        TXgc::GCBase::of(m_buckets)->writeBarrierRC(m_buckets, &entry->value, value);
        return;
    }
    TXgc::GCBase::of(m_buckets)->writeBarrier(m_buckets, &entry->value, value);
}

HeapScriptNameHashTable* HeapScriptNameHashTable::create(TXgc::GC* gc, uint32_t capacity, bool countsValues) {
    auto* holder = new (gc, kAllocFlags) HeapScriptNameHashTable();
    holder->m_table.init(holder, capacity, countsValues);
    return holder;
}

HeapScriptNameHashTable::~HeapScriptNameHashTable() {
    m_table.destroy();
}
