#include "player/script/events/ListenerTables.h"

#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "player/script/events/ListenerList.h"

namespace PlayerScript {

PriorityBucket* PriorityBucket::create(TXgc::GC* gc, int32_t priority) {
    return new (gc, kAllocFlags) PriorityBucket(gc, priority);
}

bool PriorityBucket::traceExact(TXgc::GCBase* gc, size_t) {
    m_lists.traceExact(gc);
    return false;
}

ListenerList* PriorityBucket::listFor(const Nerith::String* type) const {
    for (uint32_t i = 0; i < m_lists.length(); i++) {
        ListenerList* list = m_lists.get(i);
        if (list->type() == type)
            return list;
    }
    return nullptr;
}

ListenerTables::ListenerTables(TXgc::GC* gc)
    : m_captureBuckets(gc, 0), m_bubbleBuckets(gc, 0), m_pendingRenderContexts(gc, 0) {}

ListenerTables* ListenerTables::create(TXgc::GC* gc) {
    return new (gc, kAllocFlags) ListenerTables(gc);
}

bool ListenerTables::traceExact(TXgc::GCBase* gc, size_t) {
    m_captureBuckets.traceExact(gc);
    m_bubbleBuckets.traceExact(gc);
    m_pendingRenderContexts.traceExact(gc);
    return false;
}

PriorityBucket* ListenerTables::bucketFor(bool capture, int32_t priority, bool create) {
    TXgc::GCList<PriorityBucket>& list = buckets(capture);
    uint32_t position = 0;
    while (position < list.length()) {
        PriorityBucket* bucket = list.get(position);
        if (bucket->priority() == priority)
            return bucket;
        if (bucket->priority() > priority)
            break;
        position++;
    }
    if (!create)
        return nullptr;
    PriorityBucket* bucket = PriorityBucket::create(TXgc::GCBase::gcOf(this), priority);
    list.insert(position, bucket);
    return bucket;
}

}  // namespace PlayerScript
