#include "vm/threads/WorkerRegistry.h"

#include <system_error>

#include "vm/core/AvmCore.h"
#include "vm/threads/Isolate.h"
#include "vm/threads/NamedVmThread.h"
#include "vm/threads/SafeRegion.h"
#include "vm/threads/ThreadKeys.h"

namespace Nerith {

// An isolate's thread: it holds the isolate while the isolate's work runs.
class IsolateThread final : public VmRunnable {
public:
    explicit IsolateThread(Isolate* isolate) : m_isolate(isolate) {}
    bool start(const pthread_attr_t* attributes) { return m_thread.start(attributes); }
    void run() override { m_isolate->run(); }

private:
    TXgc::FixedHeapRef<Isolate> m_isolate;
    // Destroyed first: waits for the work to end.
    NamedVmThread m_thread{this};
};

namespace {

// Holds a pthread mutex taken with safeMutexLock.
class SafeMutexHolder {
public:
    explicit SafeMutexHolder(pthread_mutex_t* mutex) : m_mutex(mutex) { safeMutexLock(m_mutex); }
    ~SafeMutexHolder() { pthread_mutex_unlock(m_mutex); }
    SafeMutexHolder(const SafeMutexHolder&) = delete;
    SafeMutexHolder& operator=(const SafeMutexHolder&) = delete;

private:
    pthread_mutex_t* m_mutex;
};

}  // namespace

WorkerRegistry::WorkerRegistry(int32_t mainIsolateId) : m_mainIsolateId(mainIsolateId) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    int error = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    if (error == 0)
        error = pthread_mutex_init(&m_lock, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "recursive worker registry lock");
    // Doubles its buckets when the entries reach half of them.
    m_isolateThreads.max_load_factor(0.5f);
}

WorkerRegistry::~WorkerRegistry() {
    // The threads end (their destructors wait) before the isolates go.
    m_isolateThreads.clear();
    m_isolates.clear();
    pthread_mutex_destroy(&m_requestLock);
    pthread_cond_destroy(&m_stateChanged);
    pthread_mutex_destroy(&m_lock);
}

void WorkerRegistry::addIsolate(Isolate* isolate) {
    SafeMutexHolder hold(&m_lock);
    SafeMutexHolder holdRequests(&m_requestLock);
    m_isolates[isolate->id()] = isolate;
    m_activeCount++;
}

void WorkerRegistry::stateTransition(Isolate* isolate, IsolateState newState) {
    SafeMutexHolder hold(&m_lock);
    const IsolateState oldState = isolate->state();
    isolate->storeState(newState);
    switch (newState) {
    case kIsolateFinishing:
        if (oldState != kIsolateFinishing) {
            isolate->markTerminated();
            isolate->stop();
        }
        break;
    case kIsolateTerminated:
    case kIsolateException:
        isolate->markTerminated();
        if (newState == kIsolateException)
            isolate->stop();
        m_activeCount--;
        pthread_cond_broadcast(&m_stateChanged);
        break;
    case kIsolateFailed:
        isolate->setFailed();
        m_activeCount--;
        pthread_cond_broadcast(&m_stateChanged);
        break;
    default:
        break;
    }
    isolate->stateChanged(newState);
}

bool WorkerRegistry::spawnIsolateThread(Isolate* isolate, const pthread_attr_t* attributes) {
    SafeMutexHolder hold(&m_lock);
    auto thread = std::make_unique<IsolateThread>(isolate);
    if (!thread->start(attributes)) {
        stateTransition(isolate, kIsolateFailed);
        return false;
    }
    stateTransition(isolate, kIsolateCanStart);
    m_isolateThreads[isolate->id()] = std::move(thread);
    return true;
}

IsolateState WorkerRegistry::queryState(Isolate* isolate) {
    SafeMutexHolder hold(&m_lock);
    return isolate->state();
}

int32_t WorkerRegistry::activeCount() {
    SafeMutexHolder hold(&m_lock);
    return m_activeCount;
}

bool WorkerRegistry::hasIsolateThread(int32_t isolateId) {
    SafeMutexHolder hold(&m_lock);
    return m_isolateThreads.count(isolateId) != 0;
}

void WorkerRegistry::requestAbortAll() {
    SafeMutexHolder hold(&m_lock);
    m_abortRequested.store(true);
    SafeMutexHolder holdRequests(&m_requestLock);
    for (auto& entry : m_isolates) {
        TXgc::FixedHeapRef<Isolate> isolate = entry.second;
        if (isolate->registry() != this || isolate->terminated())
            continue;
        const IsolateState state = isolate->state();
        if (state == kIsolateNew || state == kIsolateCanStart) {
            stateTransition(isolate.get(), kIsolateTerminated);
        } else if (state >= kIsolateStarting && state <= kIsolateTerminated) {
            if (AvmCore* core = isolate->core())
                core->requestInterrupt(kTerminationInterrupt);
            if (!isolate->terminated())
                stateTransition(isolate.get(), kIsolateFinishing);
        }
    }
    for (auto& entry : m_isolates) {
        TXgc::FixedHeapRef<Isolate> isolate = entry.second;
        if (isolate->registry() == this)
            isolate->wake();
    }
}

void WorkerRegistry::abortAllAndDetachThread() {
    requestAbortAll();
    setCurrentSafepointRecord(nullptr);
}

void WorkerRegistry::requestSafepointTask(void (*task)(void*), void* argument) {
    SafeMutexHolder holdRequests(&m_requestLock);
    m_safepoints.requestSafepointTask(task, argument);
}

bool WorkerRegistry::isPrimordialIsolate(const Isolate* isolate) const {
    return isolate->id() == m_mainIsolateId;
}

}  // namespace Nerith
