#include "vm/threads/Isolate.h"

#include "vm/core/AvmCore.h"
#include "vm/threads/SafeRegion.h"
#include "vm/threads/WaitNotifyMonitor.h"

namespace Nerith {

Isolate::Isolate(int32_t id, WorkerRegistry* registry, AvmCore* core)
    : m_id(id), m_core(core), m_registry(registry) {}

Isolate::~Isolate() {
    pthread_mutex_destroy(&m_linkMutex);
}

void Isolate::markTerminated() {
    safeMutexLock(&m_linkMutex);
    WaitNotifyMonitor* monitor = m_waitingOn;
    if (monitor != nullptr)
        safeMutexLock(monitor->mutex());
    m_terminated.store(true);
    if (monitor != nullptr)
        pthread_mutex_unlock(monitor->mutex());
    pthread_mutex_unlock(&m_linkMutex);
}

bool Isolate::interruptionPending() const {
    return m_terminated.load() || (m_core != nullptr && m_core->pendingInterrupt() != kNoInterrupt);
}

void Isolate::wake() {
    safeMutexLock(&m_linkMutex);
    if (m_waitingOn != nullptr)
        m_waitingOn->notifyAll();
    pthread_mutex_unlock(&m_linkMutex);
}

void Isolate::setWaitingOn(WaitNotifyMonitor* monitor) {
    m_waitingOn = monitor;
}

void Isolate::clearWaitingOn() {
    safeMutexLock(&m_linkMutex);
    m_waitingOn = nullptr;
    pthread_mutex_unlock(&m_linkMutex);
}

}  // namespace Nerith
