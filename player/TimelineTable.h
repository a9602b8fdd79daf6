// TimelineTable: the player's timelines, each at the index it stores
// itself. Removing a timeline leaves a hole, so that walks over the table
// (backwards, from the last slot) stay valid while their steps remove
// entries; the holes are squeezed out when the last walk finishes and at
// least 30% of the slots are holes. Index 0 is the root content's, which
// lives as long as the player, and also marks a timeline that is not
// registered.
#pragma once

#include <cstdint>

#include "memory/GCList.h"

class ScriptThread;

class TimelineTableIterator;

class TimelineTable {
public:
    explicit TimelineTable(TXgc::GC* gc) : m_slots(gc, 0) {}
    TimelineTable(const TimelineTable&) = delete;
    TimelineTable& operator=(const TimelineTable&) = delete;

    // Appends the timeline; its index is the old length.
    void add(ScriptThread* timeline);
    // Clears the timeline's slot; nothing for index 0 or a slot that holds
    // another timeline.
    void remove(ScriptThread* timeline);
    uint32_t length() const { return m_slots.length(); }
    uint32_t liveCount() const { return m_live; }
    ScriptThread* at(uint32_t index) const { return m_slots.get(index); }

private:
    friend class TimelineTableIterator;
    void registerIterator(TimelineTableIterator* iterator);
    void unregisterIterator(TimelineTableIterator* iterator);
    void compact();

    TXgc::GCList<ScriptThread> m_slots;
    uint32_t m_live = 0;
    // The walks that run, most recent first (they live on the stack).
    TimelineTableIterator* m_iterators = nullptr;
};

// A walk over the table's live entries, backwards unless started in list
// order.
class TimelineTableIterator {
public:
    TimelineTableIterator() = default;
    ~TimelineTableIterator() { finish(); }
    TimelineTableIterator(const TimelineTableIterator&) = delete;
    TimelineTableIterator& operator=(const TimelineTableIterator&) = delete;

    // Registers the walk at the last slot.
    void start(TimelineTable& table);
    // Registers a walk in list order over the slots there are now: the
    // timelines added meanwhile are left for the next walk. No walk
    // compacts the table while this one runs, so the slots stay put.
    void startInListOrder(TimelineTable& table);
    // The next live entry going backwards; null at the start.
    ScriptThread* next();
    // Ends the walk; the last one to end may compact the table.
    void finish();

private:
    friend class TimelineTable;
    TimelineTable* m_table = nullptr;
    uint32_t m_position = 0;  // backwards: slots left to look at; forwards: the next slot
    uint32_t m_end = 0;       // forwards: the end of the walk
    bool m_forward = false;
    TimelineTableIterator* m_next = nullptr;
};
