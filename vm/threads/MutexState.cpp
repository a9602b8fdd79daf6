#include "vm/threads/MutexState.h"

#include <cmath>

#include "vm/errors/ErrorIds.h"
#include "vm/threads/Isolate.h"

namespace Nerith {

MutexState::MutexState() {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return;
    m_initialized = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                    pthread_mutex_init(&m_mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
}

MutexState::~MutexState() {
    if (m_initialized)
        pthread_mutex_destroy(&m_mutex);
}

bool MutexState::isOwnedByCurrentThread() const {
    return m_owned.load() && pthread_equal(m_owner.load(), pthread_self());
}

bool MutexState::lock(Isolate* isolate) {
    return acquire(isolate, 1);
}

bool MutexState::acquire(Isolate* isolate, uint64_t levels) {
    if (isolate == nullptr || !m_initialized)
        return false;
    WaitRecord record(isolate);
    m_lockWaiters.enqueue(record);
    if (!isOwnedByCurrentThread()) {
        while (!(m_lockWaiters.isFirst(record) && pthread_mutex_trylock(&m_mutex) == 0)) {
            m_lockWaiters.waitWithLimit(record, -1);
            if (record.interrupted) {
                m_lockWaiters.dequeue(record);
                handOverInterruption(isolate);
                return false;
            }
        }
        m_owner.store(pthread_self());
        m_owned.store(true);
    }
    m_lockCount += levels;
    m_lockWaiters.dequeue(record);
    return true;
}

bool MutexState::tryLock() {
    if (!m_initialized)
        return false;
    pthread_mutex_lock(m_lockWaiters.mutex());
    const bool waiting = m_lockWaiters.hasWaiters();
    pthread_mutex_unlock(m_lockWaiters.mutex());
    if (waiting)
        return false;
    if (!isOwnedByCurrentThread()) {
        if (pthread_mutex_trylock(&m_mutex) != 0)
            return false;
        m_owner.store(pthread_self());
        m_owned.store(true);
    }
    m_lockCount++;
    return true;
}

bool MutexState::unlock() {
    if (!isOwnedByCurrentThread())
        return false;
    if (--m_lockCount == 0)
        releaseLevels();
    return true;
}

void MutexState::releaseLevels() {
    m_owned.store(false);
    pthread_mutex_unlock(&m_mutex);
    m_lockWaiters.notifyAll();
}

uint64_t MutexState::releaseAll() {
    const uint64_t levels = m_lockCount;
    m_lockCount = 0;
    releaseLevels();
    return levels;
}

bool MutexState::reacquire(Isolate* isolate, uint64_t levels) {
    return acquire(isolate, levels);
}

ConditionState::WaitResult ConditionState::wait(Isolate* isolate, double timeout) {
    WaitResult result;
    if (timeout < 0 && timeout != -1) {
        result.errorId = kErrorConditionInvalidTimeout;
        return result;
    }
    if (!m_mutex->isOwnedByCurrentThread()) {
        result.errorId = kErrorConditionWaitWithoutMutex;
        return result;
    }
    const int32_t limit = timeout == -1 ? -1 : int32_t(std::ceil(std::fmin(timeout, 2147483647.0)));
    // Queued before the mutex goes: a notifier, who must hold the mutex,
    // then cannot signal before this thread sleeps.
    WaitRecord record(isolate);
    m_waiters.enqueue(record);
    const uint64_t levels = m_mutex->releaseAll();
    m_waiters.waitWithLimit(record, limit);
    result.timedOut = record.timedOut;
    // Notified: the waiters leave in the order they came.
    while (!result.timedOut && !record.interrupted && !m_waiters.isFirst(record))
        m_waiters.waitWithLimit(record, 1);
    result.interrupted = record.interrupted;
    m_waiters.dequeue(record);
    if (result.interrupted) {
        handOverInterruption(isolate);
        return result;
    }
    if (!m_mutex->reacquire(isolate, levels))
        result.interrupted = true;
    return result;
}

bool ConditionState::notify() {
    if (!m_mutex->isOwnedByCurrentThread())
        return false;
    m_waiters.notify();
    return true;
}

bool ConditionState::notifyAll() {
    if (!m_mutex->isOwnedByCurrentThread())
        return false;
    m_waiters.notifyAll();
    return true;
}

}  // namespace Nerith
