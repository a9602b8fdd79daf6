// DisplayListManager: every stage of a player, the main stage first. The
// player embeds it; its list lives in the collector, so the stages stay
// alive while they are listed. Walks whose steps run script go through
// ScriptThreadListIterator, which a change of the list ends.
#pragma once

#include <cstdint>

#include "memory/GCList.h"

class DisplayList;
class ScriptThreadListIterator;

class DisplayListManager {
public:
    static constexpr uint32_t kInitialCapacity = 4;

    explicit DisplayListManager(TXgc::GC* gc) : m_gc(gc), m_lists(gc, kInitialCapacity) {}
    DisplayListManager(const DisplayListManager&) = delete;
    DisplayListManager& operator=(const DisplayListManager&) = delete;

    void add(DisplayList* list);
    // Nothing when the list is not there.
    void remove(DisplayList* list);
    uint32_t count() const { return m_lists.length(); }
    DisplayList* at(uint32_t index) const { return m_lists.get(index); }
    TXgc::GC* gc() const { return m_gc; }

private:
    friend class ScriptThreadListIterator;

    TXgc::GC* m_gc;
    TXgc::GCList<DisplayList> m_lists;
    // The registered walks, most recent first (they live on the stack).
    ScriptThreadListIterator* m_iterators = nullptr;
};
