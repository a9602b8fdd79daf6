// The isolates of one application: their states, their threads, the abort
// of them all, and the safepoint coordinator their threads share.
//
// Lock order: `lock` (re-entrant), then the request lock; an isolate's link
// mutex before a monitor's mutex. Every lock is taken safepoint-aware.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "memory/FixedHeapRefCounted.h"
#include "vm/threads/IsolateState.h"
#include "vm/threads/SafepointCoordinator.h"

namespace Nerith {

class Isolate;
class IsolateThread;

class WorkerRegistry : public TXgc::FixedHeapRefCounted {
public:
    explicit WorkerRegistry(int32_t mainIsolateId);

    // The isolate joins the registry (held by a counted reference) and
    // counts as active.
    void addIsolate(Isolate* isolate);

    void stateTransition(Isolate* isolate, IsolateState newState);
    // Starts a thread that runs the isolate's work: state 2 and true, or
    // state 7 (failed) and false when the thread cannot start.
    bool spawnIsolateThread(Isolate* isolate, const pthread_attr_t* attributes = nullptr);
    IsolateState queryState(Isolate* isolate);
    // Isolates that never ran end; running ones are interrupted and asked
    // to finish; every isolate is woken.
    void requestAbortAll();
    // requestAbortAll, then the calling thread has no current safepoint
    // record (what it had stays entered) until a record enters or leaves.
    void abortAllAndDetachThread();
    // The coordinator's safepoint task, under the request lock.
    template <class Task>
    void requestSafepointTask(Task&& task) {
        requestSafepointTask([](void* argument) { (*static_cast<std::remove_reference_t<Task>*>(argument))(); },
                             &task);
    }
    void requestSafepointTask(void (*task)(void*), void* argument);
    bool isPrimordialIsolate(const Isolate* isolate) const;

    int32_t activeCount();
    bool abortRequested() const { return m_abortRequested.load(); }
    bool hasIsolateThread(int32_t isolateId);
    SafepointCoordinator& safepointCoordinator() { return m_safepoints; }

protected:
    ~WorkerRegistry() override;
    void destroy() override { delete this; }

private:
    void lockRegistry();
    void unlockRegistry();

    pthread_mutex_t m_lock;
    pthread_cond_t m_stateChanged = PTHREAD_COND_INITIALIZER;
    std::unordered_map<int32_t, TXgc::FixedHeapRef<Isolate>> m_isolates;
    pthread_mutex_t m_requestLock = PTHREAD_MUTEX_INITIALIZER;
    const int32_t m_mainIsolateId;
    int32_t m_activeCount = 0;
    SafepointCoordinator m_safepoints;
    std::atomic<bool> m_abortRequested{false};
    std::unordered_map<int32_t, std::unique_ptr<IsolateThread>> m_isolateThreads;
};

}  // namespace Nerith
