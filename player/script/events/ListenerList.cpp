#include "player/script/events/ListenerList.h"

#include "memory/GCBase.h"
#include "player/script/events/ListenerIndex.h"
#include "player/script/events/ListenerRecord.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

ListenerList* ListenerList::create(TXgc::GC* gc, Nerith::String* type, uint32_t capacity) {
    auto* list = new (gc, kAllocFlags) ListenerList(gc, capacity);
    list->m_type.set(list, type);
    return list;
}

bool ListenerList::traceExact(TXgc::GCBase* gc, size_t) {
    m_records.traceExact(gc);
    gc->markReachable(m_index.get());
    gc->markReachable(m_type.value());
    return false;
}

ListenerList* ListenerList::snapshot() const {
    TXgc::GC* gc = TXgc::GCBase::gcOf(this);
    auto* copy = new (gc, kAllocFlags) ListenerList(gc, m_records.length());
    copy->m_records.addAll(m_records);
    return copy;
}

ListenerRecord* ListenerList::find(Nerith::ScriptInstance* function) const {
    for (uint32_t i = 0; i < m_records.length(); i++) {
        ListenerRecord* record = m_records.get(i);
        if (record->matches(function))
            return record;
    }
    return nullptr;
}

bool ListenerList::holdsListenerOf(const ListenerRecord* record) {
    if (!m_index && m_records.length() >= kIndexThreshold)
        buildIndex();
    if (m_index)
        return m_index->find(record) != nullptr;
    for (uint32_t i = 0; i < m_records.length(); i++) {
        if (m_records.get(i)->sameListener(record))
            return true;
    }
    return false;
}

void ListenerList::append(ListenerRecord* record) {
    m_records.add(record);
    if (m_index)
        m_index->insert(record);
}

void ListenerList::remove(ListenerRecord* record) {
    const int32_t index = m_records.indexOf(record);
    if (index >= 0)
        removeAt(uint32_t(index));
}

void ListenerList::removeAt(uint32_t index) {
    ListenerRecord* record = m_records.removeAt(index);
    if (m_index)
        m_index->remove(record);
}

// Only the records that still resolve go in: a dead one is pruned anyway.
void ListenerList::buildIndex() {
    ListenerIndex* index = ListenerIndex::create(TXgc::GCBase::gcOf(this));
    for (uint32_t i = 0; i < m_records.length(); i++) {
        ListenerRecord* record = m_records.get(i);
        if (resolves(record))
            index->insert(record);
    }
    m_index = index;
}

bool ListenerList::resolves(const ListenerRecord* record) {
    return record->resolve() != nullptr;
}

bool ListenerList::isOf(const ListenerRecord* record, const ScriptPlayer* content) {
    return record->isOfContent(content);
}

}  // namespace PlayerScript
