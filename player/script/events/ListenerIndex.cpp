#include "player/script/events/ListenerIndex.h"

#include "memory/GCBase.h"
#include "player/script/events/ListenerRecord.h"

namespace PlayerScript {

ListenerIndex::ListenerIndex(TXgc::GC* gc) : m_buckets(gc, kInitialBuckets) {
    m_buckets.setLength(kInitialBuckets);
}

ListenerIndex* ListenerIndex::create(TXgc::GC* gc) {
    return new (gc, kAllocFlags) ListenerIndex(gc);
}

bool ListenerIndex::traceExact(TXgc::GCBase* gc, size_t) {
    m_buckets.traceExact(gc);
    return false;
}

ListenerRecord* ListenerIndex::find(const ListenerRecord* record) const {
    for (ListenerRecord* entry = m_buckets.get(bucketOf(record->identityHash())); entry != nullptr;
         entry = entry->indexNext()) {
        if (entry->identityHash() == record->identityHash() && entry->sameListener(record))
            return entry;
    }
    return nullptr;
}

void ListenerIndex::insert(ListenerRecord* record) {
    if (m_count + 1 > m_buckets.length() / 2)
        grow();
    const uint32_t bucket = bucketOf(record->identityHash());
    record->setIndexNext(m_buckets.get(bucket));
    m_buckets.set(bucket, record);
    m_count++;
}

void ListenerIndex::remove(ListenerRecord* record) {
    const uint32_t bucket = bucketOf(record->identityHash());
    ListenerRecord* previous = nullptr;
    for (ListenerRecord* entry = m_buckets.get(bucket); entry != nullptr; entry = entry->indexNext()) {
        if (entry != record) {
            previous = entry;
            continue;
        }
        if (previous != nullptr)
            previous->setIndexNext(entry->indexNext());
        else
            m_buckets.set(bucket, entry->indexNext());
        entry->setIndexNext(nullptr);
        m_count--;
        return;
    }
}

void ListenerIndex::grow() {
    const uint32_t oldLength = m_buckets.length();
    TXgc::GCList<ListenerRecord> old(TXgc::GCBase::gcOf(this), oldLength);
    old.addAll(m_buckets);
    m_buckets.clear();
    m_buckets.setLength(oldLength * 2 + 1);
    for (uint32_t i = 0; i < oldLength; i++) {
        ListenerRecord* entry = old.get(i);
        while (entry != nullptr) {
            ListenerRecord* next = entry->indexNext();
            const uint32_t bucket = bucketOf(entry->identityHash());
            entry->setIndexNext(m_buckets.get(bucket));
            m_buckets.set(bucket, entry);
            entry = next;
        }
    }
}

}  // namespace PlayerScript
