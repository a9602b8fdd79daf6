#include "vm/threads/WaitNotifyMonitor.h"

#include "vm/core/AvmCore.h"
#include "vm/threads/Isolate.h"
#include "vm/threads/SafeRegion.h"

namespace Nerith {

WaitNotifyMonitor::WaitNotifyMonitor() = default;

WaitNotifyMonitor::~WaitNotifyMonitor() {
    pthread_cond_destroy(&m_condition);
    pthread_mutex_destroy(&m_mutex);
}

void WaitNotifyMonitor::enqueue(WaitRecord& record) {
    Isolate* isolate = record.isolate;
    if (isolate != nullptr) {
        safeMutexLock(isolate->linkMutex());
        isolate->setWaitingOn(this);
    }
    safeMutexLock(&m_mutex);
    if (isolate != nullptr)
        pthread_mutex_unlock(isolate->linkMutex());
    record.next = nullptr;
    if (m_tail != nullptr)
        m_tail->next = &record;
    else
        m_head = &record;
    m_tail = &record;
}

void WaitNotifyMonitor::dequeue(WaitRecord& record) {
    WaitRecord* before = nullptr;
    for (WaitRecord* each = m_head; each != nullptr; before = each, each = each->next) {
        if (each != &record)
            continue;
        (before != nullptr ? before->next : m_head) = record.next;
        if (m_tail == &record)
            m_tail = before;
        break;
    }
    record.next = nullptr;
    pthread_mutex_unlock(&m_mutex);
    if (record.isolate != nullptr)
        record.isolate->clearWaitingOn();
}

void WaitNotifyMonitor::waitWithLimit(WaitRecord& record, int32_t millis) {
    Isolate* isolate = record.isolate;
    if (isolate != nullptr && isolate->interruptionPending()) {
        record.interrupted = true;
        return;
    }
    m_sleepers.fetch_add(1);
    if (millis < 0)
        safeCondWait(&m_condition, &m_mutex);
    else
        record.timedOut = safeCondTimedWait(&m_condition, &m_mutex, millis);
    if (isolate != nullptr && isolate->interruptionPending())
        record.interrupted = true;
    m_sleepers.fetch_sub(1);
}

void WaitNotifyMonitor::notify() {
    wake(false);
}

void WaitNotifyMonitor::notifyAll() {
    wake(true);
}

void WaitNotifyMonitor::wake(bool all) {
    safeMutexLock(&m_mutex);
    if (all)
        pthread_cond_broadcast(&m_condition);
    else
        pthread_cond_signal(&m_condition);
    pthread_mutex_unlock(&m_mutex);
}

void handOverInterruption(Isolate* isolate) {
    AvmCore* core = isolate->core();
    if (core != nullptr && core->pendingInterrupt() != kNoInterrupt) {
        const InterruptKind kind = core->pendingInterrupt();
        core->clearPendingInterrupt();
        core->interrupt(nullptr, kind);
        return;
    }
    isolate->handleInterruption();
}

}  // namespace Nerith
