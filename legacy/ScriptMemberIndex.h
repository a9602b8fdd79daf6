// ScriptMemberIndex: the hash index of an object's member slots, made when
// the 8th member is added. Buckets hold slot positions (0xFFFFFFFF empty,
// 0xFFFFFFFE deleted) and are found like ScriptNameTable's: by the name
// twin's address, with probe steps 7, 8, 9, ...
//
// A pointer-free collected record: the slots it indexes belong to the
// object.
#pragma once

#include <cstdint>

class StringRep16;
struct ScriptMember;

namespace TXgc {
class GC;
}

class ScriptMemberIndex {
public:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kDeleted = 0xFFFFFFFEu;
    static constexpr uint32_t kInitialCapacity = 16;

    // A new index of at least `capacity` buckets (a power of two), all
    // empty.
    static ScriptMemberIndex* create(TXgc::GC* gc, uint32_t capacity);
    // A new index over the named slots of `slots` (count of them).
    static ScriptMemberIndex* build(TXgc::GC* gc, uint32_t capacity, const ScriptMember* slots,
                                    uint32_t count);

    // The bucket holding the name's slot, or the empty bucket where it would
    // go.
    uint32_t* find(const ScriptMember* slots, StringRep16* name, bool caseSensitive);
    // The slot position, or kEmpty.
    uint32_t lookup(const ScriptMember* slots, StringRep16* name, bool caseSensitive);
    // Indexes the slot at `position`; the index may be replaced by a larger
    // one, which is returned (the old one is then freed).
    ScriptMemberIndex* insert(const ScriptMember* slots, uint32_t slotCount, uint32_t position,
                              bool caseSensitive);
    void remove(const ScriptMember* slots, StringRep16* name, bool caseSensitive);
    // Refills the buckets (same or double capacity) from the slots.
    ScriptMemberIndex* rehash(const ScriptMember* slots, uint32_t slotCount);
    // Empties the buckets and indexes the named slots again, at the same
    // capacity (the slots moved).
    void refill(const ScriptMember* slots, uint32_t slotCount);

    uint32_t capacity() const { return m_capacity; }
    uint32_t usedCount() const { return m_used; }
    uint32_t deletedCount() const { return m_deleted; }

private:
    ScriptMemberIndex() = default;

    uint32_t m_capacity;
    uint32_t m_used;
    uint32_t m_deleted;
    uint32_t m_buckets[1];
};
