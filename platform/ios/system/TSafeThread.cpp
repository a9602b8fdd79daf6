#include "platform/ios/system/TSafeThread.h"

#include <cxxabi.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "memory/HeapEntryFrame.h"
#include "platform/ioskit/SystemClock.h"
#include "settings/PlayerLog.h"

namespace {

// The platform's thread names hold 15 characters.
constexpr size_t kPlatformNameLength = 15;

unsigned long threadId() {
    return static_cast<unsigned long>(pthread_self());
}

void raiseScheduling(pthread_t thread) {
    sched_param parameters{};
    parameters.sched_priority = sched_get_priority_max(SCHED_RR);
    const int error = pthread_setschedparam(thread, SCHED_RR, &parameters);
    // Ordinary processes may not raise their threads' scheduling; the thread
    // then runs with the normal policy.
    if (error != 0)
        playerLog(kLifeEventsLog, "thread_policy_set: %s\n", std::strerror(error));
}

}  // namespace

TSafeThread::TSafeThread(int32_t kind) : m_kind(kind) {}

TSafeThread::~TSafeThread() {
    if (stop(kDestructorStopMilliseconds) == 0) {
        std::fprintf(stderr, "TSafeThread %p (%s): the thread outlived its stop; waiting for it to end\n",
                     static_cast<void*>(this), m_name);
        CriticalSectionHolder hold(&m_lock);
        awaitEnd(kWaitWithoutLimit);
    }
    pthread_cond_destroy(&m_suspendCondition);
    pthread_mutex_destroy(&m_suspendMutex);
}

int TSafeThread::stop(uint32_t timeoutMilliseconds) {
    CriticalSectionHolder hold(&m_lock);
    if (!m_running)
        return 1;
    m_stopRequested = true;
    return awaitEnd(timeoutMilliseconds) ? 1 : 0;
}

bool TSafeThread::awaitEnd(uint32_t milliseconds) {
    if (milliseconds == kWaitWithoutLimit) {
        while (m_running)
            m_ended.wait();
        return true;
    }
    ioskit::SystemClock& realTime = ioskit::systemClock();
    const uint64_t deadline = realTime.monotonicMicroseconds() + uint64_t(milliseconds) * 1000;
    while (m_running) {
        if (realTime.waitUntil(m_ended, deadline))
            return !m_running;
    }
    return true;
}

bool TSafeThread::isRunning() {
    CriticalSectionHolder hold(&m_lock);
    return m_running;
}

bool TSafeThread::isStopRequested() {
    CriticalSectionHolder hold(&m_lock);
    return m_stopRequested;
}

void TSafeThread::markForSuspend() {
    pthread_mutex_lock(&m_suspendMutex);
    m_suspendRequested = true;
    playerLog(kLifeEventsLog, "Mark thread for suspending: id=%lx, instance=%lx\n", threadId(),
              reinterpret_cast<unsigned long>(this));
    playerLog(kLifeEventsLog, "TSafeThread %lx: Marked for suspending\n",
              reinterpret_cast<unsigned long>(this));
    pthread_mutex_unlock(&m_suspendMutex);
}

void TSafeThread::waitWhileSuspended() {
    pthread_mutex_lock(&m_suspendMutex);
    while (m_suspendRequested) {
        playerLog(kLifeEventsLog, "Thread Suspended: id=%lx, instance=%lx\n", threadId(),
                  reinterpret_cast<unsigned long>(this));
        pthread_cond_wait(&m_suspendCondition, &m_suspendMutex);
    }
    pthread_mutex_unlock(&m_suspendMutex);
}

void TSafeThread::resume() {
    pthread_mutex_lock(&m_suspendMutex);
    m_suspendRequested = false;
    playerLog(kLifeEventsLog, "Thread Resumed: id=%lx, instance=%lx\n", threadId(),
              reinterpret_cast<unsigned long>(this));
    pthread_cond_signal(&m_suspendCondition);
    pthread_mutex_unlock(&m_suspendMutex);
}

void TSafeThread::cancel() {
    CriticalSectionHolder hold(&m_lock);
    if (m_hasThread)
        pthread_cancel(m_thread);
}

void* TSafeThread::safeThreadMain(void* argument) {
    TSafeThread* thread = static_cast<TSafeThread*>(argument);
    char platformName[kPlatformNameLength + 1] = {};
    std::memcpy(platformName, thread->m_name, std::min(std::strlen(thread->m_name), kPlatformNameLength));
    pthread_setname_np(pthread_self(), platformName);
    thread->runBody();
    return nullptr;
}

void TSafeThread::runBody() {
    // Runs when the body has returned, and also when a cancellation unwinds
    // the thread. It is the last touch of the object: once running is clear
    // and the lock released, the owner may destroy it.
    struct EndOfBody {
        TSafeThread* thread;
        ~EndOfBody() {
            CriticalSectionHolder hold(&thread->m_lock);
            thread->m_running = false;
            thread->m_stopRequested = false;
            thread->m_ended.broadcast();
        }
    } endOfBody{this};
    // An out-of-memory abort ends the body at its entry frame; the boundary
    // with the platform thread lets no exception through, except the
    // cancellation's own unwinding.
    try {
        // Without a heap there is nothing to enter; a heap that has aborted
        // refuses the entry, and the body does not run.
        if (TXgc::GCHeap::instance() == nullptr)
            m_body(m_argument);
        else
            TXgc::runInHeapEntryFrame([this] { m_body(m_argument); });
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        std::fprintf(stderr, "TSafeThread %p (%s): the thread body ended with an exception\n",
                     static_cast<void*>(this), m_name);
    }
}

bool startSafeThread(TSafeThread* thread, TSafeThread::Body body, void* argument, int32_t kind,
                     const char* name) {
    CriticalSectionHolder hold(&thread->m_lock);
    playerLog(kLifeEventsLog, "Thread Start: id=%lx, instance=%lx\n", threadId(),
              reinterpret_cast<unsigned long>(thread));
    thread->m_body = body;
    thread->m_argument = argument;
    std::snprintf(thread->m_name, sizeof thread->m_name, "%s", name != nullptr ? name : "");
    pthread_t platformThread;
    if (thread->m_stopRequested ||
        pthread_create(&platformThread, nullptr, &TSafeThread::safeThreadMain, thread) != 0) {
        thread->m_running = false;
        return false;
    }
    if (kind == TSafeThread::kRaisedSchedulingKind)
        raiseScheduling(platformThread);
    thread->m_thread = platformThread;
    thread->m_hasThread = true;
    pthread_detach(platformThread);
    thread->m_running = true;
    return true;
}
