// SafePointerList: a list of pointers that may change while it is walked. The
// platform globals keep their players in one, so that a player can remove
// itself during a walk over the players: a removal clears the slot, and the
// list closes its holes once no walk is running. A cursor remembers where the
// next round-robin walk starts. The list does not lock: its owner guards it
// (the players' list with playerListLock).
#pragma once

#include <cstdint>

class PlatformCriticalSection;

class SafePointerList {
public:
    static constexpr uint32_t kGrowth = 4;

    SafePointerList() = default;
    ~SafePointerList() { clear(); }
    SafePointerList(const SafePointerList&) = delete;
    SafePointerList& operator=(const SafePointerList&) = delete;

    // 1 when added; 0 when a larger slot array cannot be allocated. Fills the
    // first hole while a walk runs, else appends.
    int add(void* pointer);
    // Nothing when the pointer is absent.
    void remove(void* pointer);
    // Moves every pointer down over the holes, in order; the cursor follows
    // the pointer it named.
    void compact();
    // Frees the slots; every field 0.
    void clear();

    // A round-robin walk: from the cursor to the end of the used slots, then
    // the slots before the cursor. While it lives, removals only clear slots;
    // the last walk to end compacts the holes they left.
    class Walk {
    public:
        explicit Walk(SafePointerList& list);
        ~Walk() { m_list.endIteration(); }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        // The next live pointer, or null once every slot has been visited.
        void* next();

    private:
        SafePointerList& m_list;
        uint32_t m_slot;
        uint32_t m_remaining;
        uint32_t m_wrap;
    };

    int32_t count() const { return m_count; }
    uint32_t capacity() const { return m_capacity; }
    bool hasHoles() const { return m_holes; }
    int32_t cursor() const { return m_cursor; }
    // The pointer in a slot (null for a cleared one).
    void* slot(uint32_t index) const { return m_items[index]; }

private:
    void endIteration();
    // Slots that may hold pointers: every slot while there are holes.
    uint32_t usedSlots() const { return m_holes ? m_capacity : uint32_t(m_count); }

    int32_t m_count = 0;
    uint32_t m_capacity = 0;
    void** m_items = nullptr;
    int32_t m_iterating = 0;
    bool m_holes = false;
    int32_t m_cursor = 0;
};

// The lock of the platform globals' list of players (recursive).
PlatformCriticalSection& playerListLock();
