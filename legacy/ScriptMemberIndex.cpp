#include "legacy/ScriptMemberIndex.h"

#include <bit>
#include <cstddef>

#include "legacy/NameTwin.h"
#include "legacy/ScriptMember.h"
#include "memory/GC.h"
#include "player/util/ImplementationLimit.h"

namespace {

constexpr uint32_t kMaxIndexCapacity = 1u << 30;

}  // namespace

ScriptMemberIndex* ScriptMemberIndex::create(TXgc::GC* gc, uint32_t capacity) {
    if (capacity > kMaxIndexCapacity)
        abortImplementationLimit();
    capacity = std::bit_ceil(capacity < 2 ? 2u : capacity);
    void* memory = gc->alloc(offsetof(ScriptMemberIndex, m_buckets) + sizeof(uint32_t) * capacity, 0);
    auto* index = static_cast<ScriptMemberIndex*>(memory);
    index->m_capacity = capacity;
    index->m_used = 0;
    index->m_deleted = 0;
    for (uint32_t i = 0; i < capacity; i++)
        index->m_buckets[i] = kEmpty;
    return index;
}

ScriptMemberIndex* ScriptMemberIndex::build(TXgc::GC* gc, uint32_t capacity, const ScriptMember* slots,
                                            uint32_t count) {
    ScriptMemberIndex* index = create(gc, capacity);
    index->refill(slots, count);
    return index;
}

uint32_t* ScriptMemberIndex::find(const ScriptMember* slots, StringRep16* name, bool caseSensitive) {
    const uint32_t mask = m_capacity - 1;
    uint32_t bucket = uint32_t(reinterpret_cast<uintptr_t>(nameTwinOf(name)) >> 3) & mask;
    for (uint32_t step = 7;; step++) {
        uint32_t& position = m_buckets[bucket];
        if (position == kEmpty)
            return &position;
        if (position != kDeleted && sameName(slots[position].nameRecord(), name, caseSensitive))
            return &position;
        bucket = (bucket + step) & mask;
    }
}

uint32_t ScriptMemberIndex::lookup(const ScriptMember* slots, StringRep16* name, bool caseSensitive) {
    return *find(slots, name, caseSensitive);
}

ScriptMemberIndex* ScriptMemberIndex::insert(const ScriptMember* slots, uint32_t slotCount, uint32_t position,
                                             bool caseSensitive) {
    ScriptMemberIndex* index = this;
    if (uint64_t(m_used) * 5 + 5 >= uint64_t(m_capacity) * 4)
        index = rehash(slots, slotCount);
    uint32_t* bucket = index->find(slots, slots[position].nameRecord(), caseSensitive);
    if (*bucket == kEmpty)
        index->m_used++;
    *bucket = position;
    return index;
}

void ScriptMemberIndex::remove(const ScriptMember* slots, StringRep16* name, bool caseSensitive) {
    uint32_t* bucket = find(slots, name, caseSensitive);
    if (*bucket == kEmpty)
        return;
    *bucket = kDeleted;
    m_deleted++;
}

ScriptMemberIndex* ScriptMemberIndex::rehash(const ScriptMember* slots, uint32_t slotCount) {
    if (m_deleted >= 5) {
        refill(slots, slotCount);
        return this;
    }
    ScriptMemberIndex* larger = build(TXgc::GCBase::gcOf(this), m_capacity * 2, slots, slotCount);
    TXgc::GCBase::freeObject(this);
    return larger;
}

void ScriptMemberIndex::refill(const ScriptMember* slots, uint32_t slotCount) {
    for (uint32_t i = 0; i < m_capacity; i++)
        m_buckets[i] = kEmpty;
    m_used = 0;
    m_deleted = 0;
    for (uint32_t position = 0; position < slotCount; position++) {
        if (slots[position].isEmpty())
            continue;
        // Slots hold distinct names, so the identity probe finds a free bucket.
        uint32_t* bucket = find(slots, slots[position].nameRecord(), true);
        if (*bucket == kEmpty)
            m_used++;
        *bucket = position;
    }
}
