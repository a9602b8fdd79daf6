// A script isolate: a core of its own on a thread of its own, one of the
// isolates of a WorkerRegistry. This platform runs no script off the main
// thread, so no isolate is ever linked to a running core by the player; the
// class holds what the registry and the monitors read and write, and its
// operations (stop, wake, interruption, state change, the thread's work) are
// the embedder's.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "memory/FixedHeapRefCounted.h"
#include "vm/threads/IsolateState.h"

namespace Nerith {

class AvmCore;
class WaitNotifyMonitor;
class WorkerRegistry;

class Isolate : public TXgc::FixedHeapRefCounted {
public:
    // `core` may be null (an isolate whose core is not made yet).
    Isolate(int32_t id, WorkerRegistry* registry, AvmCore* core);

    int32_t id() const { return m_id; }
    IsolateState state() const { return IsolateState(m_state.load()); }
    bool terminated() const { return m_terminated.load(); }
    bool failed() const { return m_failed.load(); }
    AvmCore* core() const { return m_core; }
    WorkerRegistry* registry() const { return m_registry; }

    // ---- The embedder's operations ----
    // The isolate is told to stop (it moves to finishing, or ends by an
    // uncaught error).
    virtual void stop() {}
    // Every isolate is woken when all are aborted: by default the monitor
    // it waits on, if any, wakes its waiters, who then see the abort.
    virtual void wake();
    // An interrupted monitor wait hands the interruption over here when
    // its core has none pending.
    virtual void handleInterruption() {}
    virtual void stateChanged(IsolateState) {}
    // The work of the isolate's thread.
    virtual void run() {}

    // ---- For the registry and the monitors (WorkerRegistry, WaitNotifyMonitor) ----
    void storeState(IsolateState state) { m_state.store(state); }
    void setFailed() { m_failed.store(true); }
    // Sets the terminated flag under the isolate's mutex and, while the
    // isolate waits on a monitor, under that monitor's mutex too, so that
    // the waiter reads it before it sleeps again.
    void markTerminated();
    // Whether a monitor wait must end: the isolate was told to stop or its
    // core has an interrupt pending.
    bool interruptionPending() const;
    void setWaitingOn(WaitNotifyMonitor* monitor);
    void clearWaitingOn();
    // Where every monitor wait begins: the isolate's link mutex, then the
    // monitor's.
    pthread_mutex_t* linkMutex() { return &m_linkMutex; }

protected:
    ~Isolate() override;
    void destroy() override { delete this; }

private:
    const int32_t m_id;
    std::atomic<int32_t> m_state{kIsolateNew};
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_failed{false};
    AvmCore* const m_core;
    WorkerRegistry* const m_registry;
    WaitNotifyMonitor* m_waitingOn = nullptr;
    pthread_mutex_t m_linkMutex = PTHREAD_MUTEX_INITIALIZER;
};

}  // namespace Nerith
