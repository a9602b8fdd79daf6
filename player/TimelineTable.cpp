#include "player/TimelineTable.h"

#include "content/ScriptThread.h"

void TimelineTable::add(ScriptThread* timeline) {
    timeline->setTimelineIndex(int32_t(m_slots.length()));
    m_slots.add(timeline);
    m_live++;
}

void TimelineTable::remove(ScriptThread* timeline) {
    const int32_t index = timeline->timelineIndex();
    if (index <= 0 || uint32_t(index) >= m_slots.length() || m_slots.get(uint32_t(index)) != timeline)
        return;
    m_slots.set(uint32_t(index), nullptr);
    timeline->setTimelineIndex(0);
    m_live--;
}

// Iterators live on the stack of the walk that uses them and unregister in
// their destructor, so the table never keeps one past its scope. Where the
// walk is inlined, GCC sees a local's address stored in the table without
// following it to the destructor.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void TimelineTable::registerIterator(TimelineTableIterator* iterator) {
    iterator->m_next = m_iterators;
    m_iterators = iterator;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void TimelineTable::unregisterIterator(TimelineTableIterator* iterator) {
    TimelineTableIterator** link = &m_iterators;
    while (*link != nullptr && *link != iterator)
        link = &(*link)->m_next;
    if (*link == nullptr)
        return;  // not registered
    *link = iterator->m_next;
    iterator->m_next = nullptr;
    const uint32_t length = m_slots.length();
    const uint32_t holes = length - m_live;
    if (m_iterators == nullptr && length != 0 && 10 * holes / length >= 3)
        compact();
}

void TimelineTable::compact() {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_slots.length(); i++) {
        ScriptThread* timeline = m_slots.get(i);
        if (timeline == nullptr)
            continue;
        timeline->setTimelineIndex(int32_t(kept));
        m_slots.set(kept++, timeline);
    }
    m_slots.setLength(kept);
}

void TimelineTableIterator::start(TimelineTable& table) {
    finish();
    m_table = &table;
    m_position = table.length();
    m_forward = false;
    table.registerIterator(this);
}

void TimelineTableIterator::startInListOrder(TimelineTable& table) {
    finish();
    m_table = &table;
    m_position = 0;
    m_end = table.length();
    m_forward = true;
    table.registerIterator(this);
}

ScriptThread* TimelineTableIterator::next() {
    while (m_forward && m_table != nullptr && m_position < m_end) {
        if (ScriptThread* timeline = m_table->at(m_position++))
            return timeline;
    }
    while (!m_forward && m_table != nullptr && m_position > 0) {
        ScriptThread* timeline = m_table->at(--m_position);
        if (timeline != nullptr)
            return timeline;
    }
    return nullptr;
}

void TimelineTableIterator::finish() {
    if (m_table == nullptr)
        return;
    TimelineTable* table = m_table;
    m_table = nullptr;
    table->unregisterIterator(this);
}
