// The shared states beneath the script library's Mutex and Condition: a
// recursive lock that threads take in the order they arrive, and a
// condition on it. Each lives outside the collected heap, counted, so that
// several workers could hold it. Every wait is a WaitNotifyMonitor wait
// (in a safe region, ended early by an interruption of the waiter's
// isolate). This platform supports neither class from script (their
// constructors refuse), so only the engine uses these states.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "memory/FixedHeapRefCounted.h"
#include "vm/threads/WaitNotifyMonitor.h"

namespace Nerith {

class Isolate;

class MutexState : public TXgc::FixedHeapRefCounted {
public:
    MutexState();
    // Whether the platform mutex was made.
    bool initialized() const { return m_initialized; }

    // Takes the lock (again, when the thread holds it) once it is this
    // thread's turn; false when an interruption of the isolate ended the
    // wait (it is handed over first).
    bool lock(Isolate* isolate);
    // Takes the lock only when nobody waits and it is free or held here.
    bool tryLock();
    // Releases one level; false when the thread does not hold the lock.
    bool unlock();
    bool isOwnedByCurrentThread() const;

    // ---- For ConditionState ----
    // Releases every level; answers how many there were.
    uint64_t releaseAll();
    // Takes the lock back in arrival order with the saved levels.
    bool reacquire(Isolate* isolate, uint64_t levels);

protected:
    ~MutexState() override;
    void destroy() override { delete this; }

private:
    bool acquire(Isolate* isolate, uint64_t levels);
    void releaseLevels();

    pthread_mutex_t m_mutex;
    bool m_initialized = false;
    // Written by the owner only.
    uint64_t m_lockCount = 0;
    std::atomic<bool> m_owned{false};
    std::atomic<pthread_t> m_owner{};
    WaitNotifyMonitor m_lockWaiters;
};

class ConditionState : public TXgc::FixedHeapRefCounted {
public:
    explicit ConditionState(MutexState* mutex) : m_mutex(mutex) {}
    MutexState* mutex() const { return m_mutex.get(); }

    // What a wait answers: an error id (1515 a negative timeout other than
    // -1, 1518 a mutex not held here), else whether the timeout elapsed.
    struct WaitResult {
        int32_t errorId = 0;
        bool timedOut = false;
        bool interrupted = false;
    };
    // timeout in milliseconds, -1 for none (a fraction waits the whole
    // millisecond it begins).
    WaitResult wait(Isolate* isolate, double timeout);
    // False when the mutex is not held here (errors 1516 and 1517).
    bool notify();
    bool notifyAll();

protected:
    ~ConditionState() override = default;
    void destroy() override { delete this; }

private:
    TXgc::FixedHeapRef<MutexState> m_mutex;
    WaitNotifyMonitor m_waiters;
};

}  // namespace Nerith
